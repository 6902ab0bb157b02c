// The snapshot format in memory: every value a field can hold comes back
// bit for bit, and a snapshot whose checksum is right but whose values no
// machine can be in is refused.

#include "hosts/snapshot/snapshot_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "game/battle/hero_record_file.h"
#include "hosts/snapshot/snapshot_error.h"
#include "tests/support/case_name.h"

namespace velmor::snapshot {
namespace {

// Stands for the world the snapshot was taken in; DecodeSnapshot is given the same digest. Its 32
// bytes all differ, so a swapped or shifted byte changes it.
constexpr WorldDigest kWorld = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// A record the battle program could have written, after `change`.
std::vector<std::uint8_t> RecordBytes(void (*change)(battle::HeroRecord&) = nullptr) {
  battle::HeroRecord record;
  record.game = -1735032624123456789;
  record.health = -32768;
  record.level = battle::kTopLevel;
  record.experience = battle::kMostExperience;
  record.clock = 86399.9999;
  if (change) change(record);
  const std::string text = battle::FormatRecord(record);
  return {text.begin(), text.end()};
}

std::unique_ptr<Snapshot> Sample() {
  auto s = std::make_unique<Snapshot>();
  s->world = kWorld;
  s->clock = 86399.9990234375;
  s->randomState = 0xFEDCBA9876543210ull;
  for (std::size_t i = 0; i < s->screen.pixels.size(); ++i) {
    s->screen.pixels[i] = static_cast<std::uint8_t>(i * 7);
  }
  s->screen.palette[255] = {63, 0, 63};
  s->screen.dacIndex = 255;
  s->screen.dacComponent = 2;
  s->screen.textRow = 25;
  s->screen.textColumn = 40;
  s->screen.wrapPending = true;
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  s->game.currentMap = everyByte;
  s->game.tileNames[kMaxTiles] = "last.grh";
  s->game.heroRow = std::numeric_limits<Number>::quiet_NaN();
  s->game.heroCol = -0.0f;
  s->game.heroStats[1] = -32768;
  s->game.heroBaseStats[20] = 32767;
  s->game.lastMonster = {"Goblin", "GB", " 50", 0.1f};
  s->files = {{"tile.lst", std::nullopt, 0}, {"hero.rec", RecordBytes(), -1735032624123456789}};
  return s;
}

TEST(SnapshotFormat, EveryValueComesBackBitForBit) {
  const std::unique_ptr<Snapshot> sample = Sample();
  const std::vector<std::uint8_t> bytes = EncodeSnapshot(*sample);
  const std::unique_ptr<Snapshot> back = DecodeSnapshot(bytes, kWorld);
  EXPECT_EQ(back->clock, sample->clock);
  EXPECT_EQ(back->randomState, sample->randomState);
  EXPECT_EQ(back->screen.pixels, sample->screen.pixels);
  EXPECT_EQ(back->screen.palette, sample->screen.palette);
  EXPECT_EQ(back->screen.dacIndex, 255);
  EXPECT_EQ(back->screen.dacComponent, 2);
  EXPECT_EQ(back->screen.textRow, 25);
  EXPECT_EQ(back->screen.textColumn, 40);
  EXPECT_TRUE(back->screen.wrapPending);
  EXPECT_EQ(back->game.currentMap, sample->game.currentMap);
  EXPECT_EQ(back->game.tileNames[kMaxTiles], "last.grh");
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back->game.heroRow),
            std::bit_cast<std::uint32_t>(sample->game.heroRow));
  EXPECT_TRUE(std::signbit(back->game.heroCol));
  EXPECT_EQ(back->game.heroStats[1], -32768);
  EXPECT_EQ(back->game.heroBaseStats[20], 32767);
  EXPECT_EQ(back->game.lastMonster.code, "GB");
  EXPECT_EQ(back->game.lastMonster.stat2, 0.1f);
  ASSERT_EQ(back->files.size(), 2u);
  EXPECT_FALSE(back->files[0].bytes);
  EXPECT_EQ(back->files[1].bytes, sample->files[1].bytes);
  EXPECT_EQ(back->files[1].date, -1735032624123456789);
  // The same snapshot again gives the same bytes.
  EXPECT_EQ(EncodeSnapshot(*back), bytes);

  sample->files[1].bytes.reset();
  EXPECT_FALSE(DecodeSnapshot(EncodeSnapshot(*sample), kWorld)->files[1].bytes);
  // A hero.rec of another form is no record of the bundled battle program
  // (a world's own may keep one) and comes back as it was.
  sample->files[1].bytes = std::vector<std::uint8_t>{0, '\r', '\n'};
  EXPECT_EQ(DecodeSnapshot(EncodeSnapshot(*sample), kWorld)->files[1].bytes,
            sample->files[1].bytes);
}

// One change that makes the sample impossible, and the reason that must stand in the brackets of
// the refusal.
struct OutOfRangeCase {
  const char* name;
  void (*spoil)(Snapshot&);
  const char* says;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* out) { *out << c.name; }

class SnapshotOutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

// The value is spoiled before encoding, so the checksum is computed over the bad value and
// matches. Only the checks on the values themselves can then refuse it.
TEST_P(SnapshotOutOfRange, IsRefusedThoughItsChecksumIsRight) {
  const std::unique_ptr<Snapshot> snapshot = Sample();
  GetParam().spoil(*snapshot);
  try {
    DecodeSnapshot(EncodeSnapshot(*snapshot), kWorld);
    FAIL() << "accepted";
  } catch (const SnapshotError& refusal) {
    // The whole message must match, so a snapshot refused for another reason fails the case too.
    EXPECT_EQ(refusal.what(), std::string("the snapshot is damaged (") + GetParam().says + ")");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshot, SnapshotOutOfRange,
    testing::Values(
        OutOfRangeCase{"TextRowZero", [](Snapshot& s) { s.screen.textRow = 0; },
                       "a screen register out of range"},
        OutOfRangeCase{"TextColumn41", [](Snapshot& s) { s.screen.textColumn = 41; },
                       "a screen register out of range"},
        OutOfRangeCase{"FourthComponent", [](Snapshot& s) { s.screen.dacComponent = 3; },
                       "a screen register out of range"},
        OutOfRangeCase{"Colour64", [](Snapshot& s) { s.screen.palette[7][1] = 64; },
                       "a colour component above 63"},
        OutOfRangeCase{"ClockAtMidnight", [](Snapshot& s) { s.clock = 86400; },
                       "a clock outside the day"},
        OutOfRangeCase{"ClockNotANumber",
                       [](Snapshot& s) { s.clock = std::numeric_limits<double>::quiet_NaN(); },
                       "a clock outside the day"},
        OutOfRangeCase{"FileOfAnotherName",
                       [](Snapshot& s) { s.files[1].name = "..\\autoexec.bat"; },
                       "an unknown file"},
        OutOfRangeCase{"CarriedFileMissing", [](Snapshot& s) { s.files.clear(); },
                       "a file is missing"},
        OutOfRangeCase{"OneFileTooMany", [](Snapshot& s) { s.files.push_back(s.files[0]); },
                       "an unknown file"},
        // The battle program reads its record back from the snapshot: it
        // must be one it can have written.
        OutOfRangeCase{"HeroRecordBeyondTheMostExperience",
                       [](Snapshot& s) {
                         s.files[1].bytes =
                             RecordBytes([](battle::HeroRecord& r) { r.experience = 2147483640; });
                       },
                       "a hero record the battle program cannot have written"},
        OutOfRangeCase{"HeroRecordBelowItsLevel",
                       [](Snapshot& s) {
                         s.files[1].bytes =
                             RecordBytes([](battle::HeroRecord& r) { r.experience = 0; });
                       },
                       "a hero record the battle program cannot have written"},
        OutOfRangeCase{"HeroRecordCutShort", [](Snapshot& s) { s.files[1].bytes->resize(20); },
                       "a hero record the battle program cannot have written"}),
    test::CaseName());

}  // namespace
}  // namespace velmor::snapshot

namespace velmor::snapshot {
namespace {

// A carried file's date is stored against the desktop library's file
// clock, as snapshots always have been; the epoch is written out for the
// web page, whose library counts that clock from 1970. The two must agree,
// or a snapshot carried between them moves tile.lst's date by two hundred
// years and the battle program takes the game for another.
TEST(SnapshotFormat, CarriedDatesCountFromTheDesktopFileClocksEpoch) {
  using namespace std::chrono;
  const auto epoch = file_clock::to_sys(file_clock::time_point{}).time_since_epoch();
  EXPECT_EQ(duration_cast<nanoseconds>(epoch).count(), kFileDateEpoch);
}

}  // namespace
}  // namespace velmor::snapshot
