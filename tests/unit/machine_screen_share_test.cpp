// The screen record a program started by the game leaves behind, as the
// game takes it back: fields in range are kept as they are (the game's
// palette reload starts wherever the program left the write index), and
// any field out of range comes back in it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hosts/linux/programs/screen_memory.h"
#include "tests/support/case_name.h"

namespace velmor::linux_programs {
namespace {

using machine::kTextColumns;
using machine::kTextRows;

// Copies the record's object representation, padding included, so an offsetof value indexes
// straight into the result. This holds only while ScreenState can be copied byte by byte.
std::vector<std::uint8_t> BytesOf(const ScreenState& screen) {
  std::vector<std::uint8_t> bytes(sizeof screen);
  std::memcpy(bytes.data(), &screen, sizeof screen);
  return bytes;
}

// Overwrites four bytes in place through memcpy, since a byte offset promises no alignment for an
// int32_t. Nothing checks the range: offset + 4 must not exceed the size of bytes.
void Store(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
}

TEST(SharedScreenRecord, InRangeIsKeptAsItIs) {
  ScreenState screen;
  screen.pixels[123] = 255;
  screen.palette[7] = {63, 0, 21};
  screen.dacIndex = 200;
  screen.dacComponent = 2;
  // Row and column sit on their last valid values, so a check that is off by one at the upper end
  // would reset them to 1 and fail here.
  screen.textRow = kTextRows;
  screen.textColumn = kTextColumns;
  screen.wrapPending = true;
  const ScreenState checked = CheckedScreen(BytesOf(screen));
  EXPECT_EQ(checked.pixels, screen.pixels);
  EXPECT_EQ(checked.palette, screen.palette);
  EXPECT_EQ(checked.dacIndex, 200);
  EXPECT_EQ(checked.dacComponent, 2);
  EXPECT_EQ(checked.textRow, kTextRows);
  EXPECT_EQ(checked.textColumn, kTextColumns);
  EXPECT_TRUE(checked.wrapPending);
}

// The offset and field members must name the same member of ScreenState: the first places the bad
// value in the raw bytes, the second reads the checked result.
struct FieldCase {
  const char* name;
  std::size_t offset;
  std::int32_t value;
  int ScreenState::*field;
  int expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name instead of a dump of
// the struct's bytes.
void PrintTo(const FieldCase& c, std::ostream* out) { *out << c.name; }

class SharedScreenField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SharedScreenField, OutOfRangeTakesItsPowerOnValue) {
  const FieldCase& c = GetParam();
  // Starting from a default record leaves the stored field as the only one out of range.
  std::vector<std::uint8_t> bytes = BytesOf(ScreenState{});
  Store(bytes, c.offset, c.value);
  EXPECT_EQ(CheckedScreen(bytes).*c.field, c.expected);
}

// Most values lie just past an edge: 256 and -1 around the index range 0 to 255, or row 0 and
// kTextRows + 1, since rows count from 1.
INSTANTIATE_TEST_SUITE_P(
    Fields, SharedScreenField,
    ::testing::Values(FieldCase{"WriteIndexTooHigh", offsetof(ScreenState, dacIndex), 256,
                                &ScreenState::dacIndex, 0},
                      FieldCase{"WriteIndexNegative", offsetof(ScreenState, dacIndex), -1,
                                &ScreenState::dacIndex, 0},
                      FieldCase{"ComponentTooHigh", offsetof(ScreenState, dacComponent), 3,
                                &ScreenState::dacComponent, 0},
                      FieldCase{"ComponentNegative", offsetof(ScreenState, dacComponent), -7,
                                &ScreenState::dacComponent, 0},
                      FieldCase{"TextRowBelowTheScreen", offsetof(ScreenState, textRow),
                                kTextRows + 1, &ScreenState::textRow, 1},
                      FieldCase{"TextRowZero", offsetof(ScreenState, textRow), 0,
                                &ScreenState::textRow, 1},
                      FieldCase{"TextColumnPastTheLine", offsetof(ScreenState, textColumn),
                                kTextColumns + 1, &ScreenState::textColumn, 1},
                      FieldCase{"TextColumnNegative", offsetof(ScreenState, textColumn), -40,
                                &ScreenState::textColumn, 1}),
    test::CaseName());

TEST(SharedScreenRecord, ComponentsKeepTheirLowSixBitsAndAnyWrapByteSetsTheFlag) {
  std::vector<std::uint8_t> bytes = BytesOf(ScreenState{});
  // Every component becomes 0xFF, and 0xFF & 0x3F is 63.
  std::memset(bytes.data() + offsetof(ScreenState, palette), 0xFF, sizeof(ScreenState::palette));
  // The 2 goes in as a raw byte because a bool object cannot validly hold it; the flag has to be
  // derived from the byte, not copied into a bool.
  bytes[offsetof(ScreenState, wrapPending)] = 2;
  const ScreenState checked = CheckedScreen(bytes);
  for (const auto& entry : checked.palette) {
    for (const std::uint8_t component : entry) ASSERT_EQ(component, 63);
  }
  EXPECT_TRUE(checked.wrapPending);
}

}  // namespace
}  // namespace velmor::linux_programs
