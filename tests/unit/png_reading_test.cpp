// The two PNG readers refuse what they cannot read the same way: a message
// that names the file and says why, and no picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "png/indexed_png.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/rgb_png.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// Writes a palette PNG and returns its file as raw bytes. Each of the 12 pixels holds index 1, so
// the palette needs a second entry. The file stays in the folder where the test puts picture.png,
// so their names must differ.
std::string IndexedPngBytes(const fs::path& scratch) {
  png::IndexedImage image;
  image.width = 4;
  image.height = 3;
  image.pixels.assign(12, 1);
  image.palette = {{0, 0, 0}, {255, 0, 0}};
  const fs::path file = scratch / "whole.png";
  png::WriteIndexedPng(file, image);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string RgbPngBytes(const fs::path& scratch) {
  const fs::path file = scratch / "rgb.png";
  WriteRgbPng(file, 2, 2);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Reader { Indexed, Colours };

struct RefusalCase {
  const char* name;
  Reader reader;
  // The file's bytes from a whole indexed PNG and an RGB one; nullptr: no file.
  std::function<std::string(const std::string& indexed, const std::string& rgb)> bytes;
  const char* reason;  // part of the message
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class PngReaderRefuses : public testing::TestWithParam<RefusalCase> {};

TEST_P(PngReaderRefuses, NamingTheFileAndWhy) {
  const RefusalCase& c = GetParam();
  FixtureWorld scratch;
  const fs::path file = scratch.Root() / "picture.png";
  // An empty function leaves the path unwritten. The stream is a temporary, closed at the end of
  // its statement, so the bytes are written out before the reader opens the file.
  if (c.bytes) {
    std::ofstream(file, std::ios::binary)
        << c.bytes(IndexedPngBytes(scratch.Root()), RgbPngBytes(scratch.Root()));
  }
  try {
    if (c.reader == Reader::Indexed) {
      png::ReadIndexedPng(file);
    } else {
      png::ReadPngColours(file);
    }
    ADD_FAILURE() << "read without complaint";
  } catch (const png::PngError& error) {
    const std::string message = error.what();
    // rfind from position 0 can match only at the start, so the message must begin with the path.
    EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

// A PNG ends in a 12-byte IEND chunk, so dropping 20 bytes also takes 8 from what stands before
// it. The input must hold at least 20 bytes: with fewer the subtraction wraps round and the whole
// string comes back.
std::string Cut(const std::string& whole) { return whole.substr(0, whole.size() - 20); }

// Both readers meet a missing file, one without a PNG signature and a cut one. The signature is 8
// bytes long, so the 5 kept from the indexed file fall short of it.
INSTANTIATE_TEST_SUITE_P(
    Files, PngReaderRefuses,
    testing::Values(
        RefusalCase{"IndexedMissing", Reader::Indexed, nullptr, "No such file"},
        RefusalCase{"ColoursMissing", Reader::Colours, nullptr, "No such file"},
        RefusalCase{"IndexedText", Reader::Indexed,
                    [](const std::string&, const std::string&) { return "P6\n4 3\n255\n"; },
                    "not a PNG file"},
        RefusalCase{
            "ColoursShorterThanASignature", Reader::Colours,
            [](const std::string& indexed, const std::string&) { return indexed.substr(0, 5); },
            "not a PNG file"},
        // Cut in its image data, as a download or a copy cut short leaves it.
        RefusalCase{"IndexedCut", Reader::Indexed,
                    [](const std::string& indexed, const std::string&) { return Cut(indexed); },
                    "the file ends before its picture does: it is cut short"},
        RefusalCase{"ColoursCut", Reader::Colours,
                    [](const std::string&, const std::string& rgb) { return Cut(rgb); },
                    "the file ends before its picture does: it is cut short"},
        RefusalCase{"IndexedOfAnRgbPicture", Reader::Indexed,
                    [](const std::string&, const std::string& rgb) { return rgb; },
                    "not an indexed (palette) PNG"}),
    CaseName());

}  // namespace
}  // namespace velmor::test
