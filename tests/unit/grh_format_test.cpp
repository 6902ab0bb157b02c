// The .grh layout every reader shares, on files built byte by byte, and the
// battle program's stricter choice of which pictures it draws.

#include "game/graphics/grh_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_art.h"
#include "tests/support/case_name.h"

namespace velmor::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A header stating `payloadLength`, then `payload`.
Bytes File(unsigned payloadLength, const Bytes& payload, std::uint8_t type = grh::kTypeByte) {
  Bytes file(grh::kHeaderBytes + payload.size());
  file[0] = type;
  file[5] = static_cast<std::uint8_t>(payloadLength & 0xFF);
  file[6] = static_cast<std::uint8_t>(payloadLength >> 8);
  std::copy(payload.begin(), payload.end(), file.begin() + grh::kHeaderBytes);
  return file;
}

struct ReadCase {
  const char* name;
  Bytes file;
  grh::Fault fault;
  int width;  // when there is no fault
  int height;
  Bytes pixels;
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class GrhRead : public testing::TestWithParam<ReadCase> {};

TEST_P(GrhRead, TakesTheFileAsTheGameDoes) {
  const ReadCase& c = GetParam();
  const grh::Image image = grh::ReadImage(c.file);
  EXPECT_EQ(image.fault, c.fault);
  if (c.fault != grh::Fault::None) {
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_FALSE(grh::FaultText(c.fault).empty());
    return;
  }
  EXPECT_EQ(image.size.width, c.width);
  EXPECT_EQ(image.size.height, c.height);
  EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.end()), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GrhRead,
    testing::Values(
        ReadCase{"Exact", File(8, {16, 0, 2, 0, 1, 2, 3, 4}), grh::Fault::None, 2, 2, {1, 2, 3, 4}},
        // Payload bytes after the last pixel, and bytes after the payload,
        // are no pixels.
        ReadCase{"PayloadPastThePixels",
                 File(7, {8, 0, 2, 0, 5, 6, 9, 9}),
                 grh::Fault::None,
                 1,
                 2,
                 {5, 6}},
        ReadCase{"BytesAfterThePayload", File(5, {8, 0, 1, 0, 7, 99}), grh::Fault::None, 1, 1, {7}},
        // The width in bits is taken over 8, rounded down, as the screen does.
        ReadCase{"WidthOfPartPixels", File(6, {23, 0, 1, 0, 5, 6}), grh::Fault::None, 2, 1, {5, 6}},
        ReadCase{
            "TypeByteNotLookedAt", File(5, {8, 0, 1, 0, 42}, 0x00), grh::Fault::None, 1, 1, {42}},
        ReadCase{"NoPixels", File(4, {0, 0, 9, 0}), grh::Fault::None, 0, 9, {}},
        ReadCase{"Empty", {}, grh::Fault::NoHeader, 0, 0, {}},
        ReadCase{"SixBytes", {0xFD, 0, 0xA0, 0, 0, 4}, grh::Fault::NoHeader, 0, 0, {}},
        ReadCase{"PayloadCutShort",
                 File(8, {16, 0, 2, 0, 1, 2, 3}),
                 grh::Fault::PayloadCutShort,
                 0,
                 0,
                 {}},
        ReadCase{"PayloadWithoutSizes", File(3, {8, 0, 1}), grh::Fault::NoBlockSize, 0, 0, {}},
        // The pixels are counted within the payload, not within the file.
        ReadCase{"PixelsOutsideThePayload",
                 File(6, {16, 0, 2, 0, 1, 2, 3, 4}),
                 grh::Fault::PixelsPastPayload,
                 0,
                 0,
                 {}}),
    CaseName());

TEST(GrhWrite, EncodedImageReadsBackWithTheHeaderOfTheScreenFile) {
  const Bytes pixels{1, 2, 3, 4, 5, 255};
  const std::string file = grh::EncodeImage(3, 2, pixels, grh::kScreenSegment);
  const Bytes bytes(file.begin(), file.end());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + grh::kFirstPixelAt),
            (Bytes{0xFD, 0x00, 0xA0, 0x00, 0x00, 10, 0, 24, 0, 2, 0}));
  const grh::Image image = grh::ReadImage(bytes);
  ASSERT_EQ(image.fault, grh::Fault::None);
  EXPECT_EQ(Bytes(image.pixels.begin(), image.pixels.end()), pixels);
  // The screen file's header: 64000 bytes of frame buffer from A000:0000.
  EXPECT_EQ(grh::Header(64000, grh::kScreenSegment),
            (std::array<std::uint8_t, 7>{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA}));
}

// A fight draws only what says it is an image of whole pixels.
TEST(BattlePicture, LeavesOutWhatIsNoWholeImage) {
  const auto picture = battle::ParseGrh(File(6, {16, 0, 1, 0, 3, 4}));
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->pixels, (Bytes{3, 4}));
  EXPECT_FALSE(battle::ParseGrh(File(6, {16, 0, 1, 0, 3, 4}, 0x00)).has_value());
  EXPECT_FALSE(battle::ParseGrh(File(6, {17, 0, 1, 0, 3, 4})).has_value());
  EXPECT_FALSE(battle::ParseGrh(File(4, {0, 0, 1, 0})).has_value());
  EXPECT_FALSE(battle::ParseGrh(File(6, {16, 0, 1, 0, 3})).has_value());
}

}  // namespace
}  // namespace velmor::test
