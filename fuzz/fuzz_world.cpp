/*
 * Builds game directories for the fuzz targets: each of the two world writers clears the
 * directory, then puts in images from SolidImage and texts made of CR LF lines. The valid texts
 * sit in one shared map, which WriteBaseWorld writes out whole and from which WriteFuzzedWorld
 * borrows a palette and a dialogue through BaseFile. WriteFuzzedWorld takes its choices from the
 * provider in sequence, so adding, dropping or moving a draw changes the world that a stored input
 * stands for.
 */
#include "fuzz/fuzz_world.h"

#include <map>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/graphics/grh_format.h"

namespace velmor::fuzz {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

const char* const kSprites[] = {"tiles/chars/ashup.grh", "tiles/chars/ashrt.grh",
                                "tiles/chars/ashdn.grh", "tiles/chars/ashlt.grh"};

void WriteLettering() {
  for (char c = 'A'; c <= 'Z'; ++c) {
    WriteGameFile(std::string("font00/") + c + ".grh", SolidImage(8, 8, 40));
    // The sum is an int, so the cast makes it a character again: 'C' gives "c_.grh". The
    // underscore keeps it distinct from "C.grh" even where names ignore case.
    WriteGameFile(std::string("font00/") + static_cast<char>(c - 'A' + 'a') + "_.grh",
                  SolidImage(8, 8, 41));
  }
  for (const char* name : {"space", "!", "comma", "period", "cursor", "question"}) {
    WriteGameFile(std::string("font00/") + name + ".grh", SolidImage(8, 8, 42));
  }
  for (const char* piece : {"menutop.grh", "menumid.grh", "menubtm.grh"}) {
    WriteGameFile(piece, SolidImage(80, 7, 43));
  }
  WriteGameFile("diagbox.grh", SolidImage(320, 70, 0));
}

std::map<std::string, std::string>& BaseFiles() {
  // Built on the first call and kept for the whole process; callers share this one map, so they
  // must not change it.
  static std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> f;
    std::string palette;
    for (int i = 0; i < 256; ++i) {
      // Both varying values stay within 0 to 63: entry 70 becomes "0,6,17,0".
      palette += "0," + std::to_string(i % 64) + "," + std::to_string(i / 4) + ",0\r\n";
    }
    f["colors.pal"] = palette;
    f["boundary.lst"] = "0\r\n1\r\n";
    f["walk.dat"] = "";
    f["rndbattl.dat"] = "";
    f["portal.dat"] = "//frst1\r\n\\\\\r\n";
    f["speech.dat"] = "//Label\r\nHello\r\n///\r\n";
    std::vector<std::string> cells(240, "1");
    // Index 5 is the sixth line; it gives the map its one cell of the second tile, which has its
    // own mark in boundary.lst.
    cells[5] = "2";
    f["maps/frst1.map"] = Lines(cells);
    return f;
  }();
  return files;
}

}  // namespace

std::string SolidImage(int width, int height, std::uint8_t colour) {
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), colour);
  return grh::EncodeImage(width, height, pixels, grh::kScreenSegment);
}

void WriteBaseWorld() {
  ClearGameDirectory();
  WriteGameFile("tiles/a.grh", SolidImage(16, 16, 10));
  WriteGameFile("tiles/b.grh", SolidImage(16, 16, 20));
  for (const char* sprite : kSprites) WriteGameFile(sprite, SolidImage(16, 16, 30));
  WriteLettering();
  for (const auto& [name, text] : BaseFiles()) WriteGameFile(name, text);
}

// Returns a copy, which a target may alter freely. Only texts are held: an image's name makes at()
// throw std::out_of_range.
std::string BaseFile(const std::string& name) { return BaseFiles().at(name); }

void WriteFuzzedWorld(FuzzedDataProvider& input) {
  ClearGameDirectory();
  // An exhausted provider gives the lowest value of a range, false and empty strings, so an empty
  // input still ends in a world: no tiles, and a frst1 of no lines.
  const int tiles = input.ConsumeIntegralInRange(0, 6);
  std::string marks;
  for (int t = 1; t <= tiles; ++t) {
    // Tile files are numbered by date; equal dates fall back to name order.
    WriteGameFile("tiles/t" + std::to_string(t) + ".grh",
                  input.ConsumeBool() ? SolidImage(16, 16, input.ConsumeIntegral<std::uint8_t>())
                                      : input.ConsumeRandomLengthString(300));
    marks += std::to_string(input.ConsumeIntegralInRange(0, 2)) + "\r\n";
  }
  WriteGameFile("boundary.lst", marks);
  if (input.ConsumeBool()) {
    for (const char* sprite : kSprites) WriteGameFile(sprite, SolidImage(16, 16, 30));
  }
  if (input.ConsumeBool()) WriteLettering();
  WriteGameFile("colors.pal", input.ConsumeBool() ? BaseFile("colors.pal")
                                                  : input.ConsumeRandomLengthString(200));

  static const char* const kMaps[] = {"frst1", "frst2", "ug3", "maze3", "mud2"};
  const int maps = input.ConsumeIntegralInRange(1, 5);
  std::string portals;
  for (int m = 0; m < maps; ++m) {
    std::vector<std::string> cells;
    const int lines = input.ConsumeBool() ? 240 : input.ConsumeIntegralInRange(0, 260);
    for (int c = 0; c < lines; ++c) {
      // Reaches past the tiles on both sides: with 3 tiles the numbers run from -1 to 4, while
      // only 1 to 3 have a file.
      cells.push_back(std::to_string(input.ConsumeIntegralInRange(-1, tiles + 1)));
    }
    WriteGameFile(std::string("maps/") + kMaps[m] + ".map", Lines(cells));
    portals += std::string("//") + kMaps[m] + "\r\n";
    const int count = input.ConsumeIntegralInRange(0, 6);
    for (int p = 0; p < count; ++p) {
      static const char* const kDirectives[] = {"",        "NOSTAY",      "STAYX+1",
                                                "STAYX-2", "MOVETO05103", "nostay "};
      // Four lines make one portal. Its map is drawn from all five names, so it may lead to one
      // that was not written, and random text in the last line may itself hold line breaks.
      portals += std::to_string(input.ConsumeIntegralInRange(-1, 12)) + "\r\n" +
                 std::to_string(input.ConsumeIntegralInRange(-1, 20)) + "\r\n" +
                 kMaps[input.ConsumeIntegralInRange(0, 4)] + "\r\n" +
                 (input.ConsumeBool() ? std::string(kDirectives[input.ConsumeIntegralInRange(0, 5)])
                                      : input.ConsumeRandomLengthString(12)) +
                 "\r\n";
    }
    // A draw of 0 leaves the section open, so the next map's heading follows its portals directly.
    if (input.ConsumeIntegralInRange(0, 9) != 0) portals += "\\\\\r\n";
  }
  WriteGameFile("portal.dat", portals);
  // The well-formed table names frst1, which is written in every run because at least one map is.
  WriteGameFile("rndbattl.dat", input.ConsumeBool()
                                    ? "//frst1\r\n1\r\n100\r\nRat\r\nRA\r\n5\r\n3\r\n"
                                    : input.ConsumeRandomLengthString(120));
  WriteGameFile("walk.dat", input.ConsumeRandomLengthString(60));
  WriteGameFile("speech.dat", input.ConsumeBool() ? BaseFile("speech.dat")
                                                  : input.ConsumeRandomLengthString(200));
}

}  // namespace velmor::fuzz
