/*
 * Builds a whole game folder from constants and counters, so that each run gets the same texts and
 * tile numbers. MakeLargeWorld gathers the long files in memory, one section per map, and hands
 * them to the fixture with the tiles and images; Write comes after all of that, and the tile dates
 * last. The helpers have to agree: MapCells draws only from the kTiles tiles, and every portal
 * leads to a map that is made.
 */
#include "bench/large_world.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/graphics/draw_text.h"

namespace velmor::bench {
namespace {

constexpr int kTiles = 460;
constexpr int kMaps = 120;  // besides frst1
constexpr int kPortalsPerMap = 40;
constexpr int kMonstersPerMap = 20;
constexpr int kDialogueSections = 1000;

// n must be 0 .. 999: the padding count 3 - size is unsigned and would wrap at a fourth digit.
std::string MapName(int n) {
  std::string digits = std::to_string(n);
  return "m" + std::string(3 - digits.size(), '0') + digits;
}

std::string TileFile(int n) {
  std::string digits = std::to_string(n);
  return "t" + std::string(3 - digits.size(), '0') + digits + ".grh";
}

std::string Image(int width, int height, std::uint8_t colour) {
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height), colour);
  return test::GrhFile(width, height, pixels);
}

// Tile numbers that look random but are the same every run.
std::vector<std::string> MapCells(int seed) {
  std::vector<std::string> lines;
  // Each seed starts another sequence. A start of 0 would stay 0 through the shifts below, and the
  // seeds used here, 0 .. 120, do not give it.
  std::uint32_t x = 2463534242u + static_cast<std::uint32_t>(seed) * 7919u;
  for (int cell = 0; cell < 240; ++cell) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The remainder is 0 .. 459, so the 1 makes it 1 .. 460, the numbers the tile files are
    // written under.
    lines.push_back(std::to_string(1 + x % kTiles));
  }
  return lines;
}

std::string PortalSection(const std::string& name, int target) {
  std::string text = "//" + name + "\n";
  for (int p = 0; p < kPortalsPerMap; ++p) {
    // Exits over the top edge and down the left side.
    const int row = p < 20 ? -1 : p - 20 < 12 ? p - 20 : 12;
    // Portals 0 .. 19 take row -1, columns 0 .. 19; 20 .. 31 take column -1, rows 0 .. 11; 32 ..
    // 39 take row 12, columns 0 .. 7. Portal 35 is thus at row 12, column 3.
    const int column = p < 20 ? p : p - 20 < 12 ? -1 : p - 32;
    text +=
        std::to_string(row) + "\n" + std::to_string(column) + "\n" + MapName(target) + "\nNOSTAY\n";
  }
  return text + "\\\\\n";
}

std::string EncounterSection(const std::string& name) {
  std::string text = "//" + name + "\n" + std::to_string(kMonstersPerMap) + "\n10\n";
  for (int m = 0; m < kMonstersPerMap; ++m) {
    text += "Bramble wolf " + std::to_string(m) + "\nwolf\n" + std::to_string(5 + m) + "\n12\n";
  }
  return text;
}

}  // namespace

std::unique_ptr<test::FixtureWorld> MakeLargeWorld() {
  auto world = std::make_unique<test::FixtureWorld>();
  std::string boundary;
  for (int t = 1; t <= kTiles; ++t) {
    world->RawFile("tiles/" + TileFile(t), test::SolidTileFile(static_cast<std::uint8_t>(t % 250)));
    boundary += t % 7 == 0 ? "1\n" : "0\n";
  }
  world->File("boundary.lst", boundary);
  std::string portals;
  std::string encounters;
  for (int m = 0; m < kMaps; ++m) {
    world->MapLines(MapName(m), MapCells(m));
    // Each map leads to the next, and map 119 back to map 0.
    portals += PortalSection(MapName(m), (m + 1) % kMaps);
    encounters += EncounterSection(MapName(m));
  }
  // frst1 comes last everywhere, so every scan for it reads the whole file.
  // Its portal at row 6, column 10 leads to the middle map.
  world->MapLines("frst1", MapCells(kMaps));
  // The portal to m060 goes ahead of the 40 usual ones, so the heading is written here and cut off
  // the text PortalSection returns, or it would stand there twice.
  portals += "//frst1\n6\n10\n" + MapName(kMaps / 2) + "\n\n" +
             PortalSection("frst1", 0).substr(std::string("//frst1\n").size());
  encounters += EncounterSection("FRST1");
  world->Portals(portals).File("rndbattl.dat", encounters);

  std::string walk;
  // Three fields on each of 333 lines make the 999.
  for (int t = 0; t < 333; ++t) walk += MapName(t % kMaps) + "," + std::to_string(t % 12) + ",0\n";
  world->File("walk.dat", walk);

  std::string speech;
  for (int s = 0; s < kDialogueSections; ++s) {
    speech += "//Talk" + std::to_string(s) + "\n";
    for (int line = 0; line < 6; ++line) {
      speech += "The path bends north past the old mill, line " + std::to_string(line) + "\n";
    }
    speech += "///\n";
  }
  speech += std::string("//") + kLastDialogue + "\nThe last words of a long script.\n///\n";
  world->File("speech.dat", speech);

  world->RawFile("diagbox.grh", Image(320, 60, 7));
  world->RawFile("menutop.grh", Image(96, 7, 8));
  world->RawFile("menumid.grh", Image(96, 7, 9));
  world->RawFile("menubtm.grh", Image(96, 7, 10));
  for (int code = 32; code < 127; ++code) {
    const std::string glyph = GlyphName(static_cast<char>(code));
    if (!glyph.empty()) world->RawFile("font00/" + glyph + ".grh", Image(8, 8, 15));
  }
  world->Sprites().Write();
  // Tile n is the n-th oldest file of the tiles folder.
  const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  // Two seconds apart, so no two tiles share a date; tile 460 lies 920 seconds after the base,
  // still well in the past. The files must exist by now, as last_write_time throws for a missing
  // one.
  for (int t = 1; t <= kTiles; ++t) {
    std::filesystem::last_write_time(world->GameDir() / "tiles" / TileFile(t),
                                     base + std::chrono::seconds(2 * t));
  }
  return world;
}

}  // namespace velmor::bench
