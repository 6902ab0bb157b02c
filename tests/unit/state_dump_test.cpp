/*
 * Checks the JSON that StateDump makes of a game state, the palette, the clock and the way a run
 * ended. Nearly every check goes through RoundTrip, which serialises the dump and parses it again,
 * so it sees what a reader of the text would get; only the conversion of DOS text is also called
 * directly. DumpOf fixes the clock and palette for tests that care about the state or the ending
 * alone. The tests cover text bytes, table sizes and offsets, float precision, the order of the
 * names and the ending.
 */
#include "app/state_dump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmor {
namespace {

// The dump as a reader sees it: serialised and parsed again.
Dump RoundTrip(const Dump& dump) { return Dump::parse(dump.dump()); }

// The clock of 36000 and the black palette are fillers; callers look only at the state or at how
// the run ended.
Dump DumpOf(const GameState& gameState, RunOutcome outcome = {}) {
  return RoundTrip(StateDump(outcome, 36000, Palette{}, gameState));
}

// A byte is taken as the code point of the same number and written as UTF-8. From 0x80 on that
// needs two bytes: 0xc9 is 201, whose top two bits give 0xc3 and whose low six bits give 0x89.
TEST(StateDumpTest, EveryByteBecomesTheCharacterWithItsCode) {
  struct ByteCase {
    unsigned char byte;
    std::string utf8;
  };
  // The zero byte needs the constructor with a length; from a plain literal the expected text
  // would be empty.
  const std::vector<ByteCase> cases{
      {0x00, std::string("\0", 1)}, {0x41, "A"},        {0x7f, "\x7f"},    {0x80, "\xc2\x80"},
      {0xb0, "\xc2\xb0"},           {0xc9, "\xc3\x89"}, {0xff, "\xc3\xbf"}};
  for (const ByteCase& c : cases) {
    EXPECT_EQ(DosTextAsUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
        << "byte " << int{c.byte};
  }

  // All 256 bytes in one text come back through the JSON as code points 0..255.
  auto gameState = std::make_unique<GameState>();
  for (int b = 0; b < 256; ++b) gameState->currentMap += static_cast<char>(b);
  const std::string read = DumpOf(*gameState)["state"]["currentMap"].get<std::string>();
  EXPECT_EQ(read, DosTextAsUtf8(gameState->currentMap));
  std::vector<int> codes;
  // Turns the UTF-8 back into numbers. Two bytes reach up to code point 0x7ff, so no longer
  // sequence has to be handled: 0xc3 0x89 gives (3 << 6) | 9 = 201. The ++i in the second branch
  // consumes the trailing byte.
  for (std::size_t i = 0; i < read.size(); ++i) {
    const auto lead = static_cast<unsigned char>(read[i]);
    if (lead < 0x80) {
      codes.push_back(lead);
    } else {
      codes.push_back(((lead & 0x1f) << 6) | (static_cast<unsigned char>(read[++i]) & 0x3f));
    }
  }
  // Must hold before the loop below, which indexes 256 entries.
  ASSERT_EQ(codes.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(codes[static_cast<std::size_t>(b)], b);
}

// tileNames and tileBlocks start at slot 0 and so have 481 entries. The other tables start at slot
// 1, so their entry k is slot k + 1: mapCells[240] lands at index 239 of 240.
TEST(StateDumpTest, TablesAreFullSizeFromTheirLowestSlot) {
  auto gameState = std::make_unique<GameState>();
  GameState& s = *gameState;
  s.tileNames[0] = "slot0";
  s.tileNames[kMaxTiles] = "slot480";
  s.tileBlocks[kMaxTiles] = 1;
  s.mapCells[1] = "first";
  s.mapCells[240] = "last";
  s.passOverrides[1000] = "last";
  s.portalSlots[960] = "last";
  s.inventory[1] = "axe";
  s.inventory[500] = "last";
  s.menuItems[100] = "last";
  s.heroStats[1] = 30;
  s.heroStats[20] = -7;
  s.heroBaseStats[20] = 200;
  const Dump state = DumpOf(s)["state"];

  // Each row marks one slot, usually the first or last of its table, so a table that is shifted or
  // cut by one fails.
  struct TableCase {
    const char* name;
    std::size_t size;
    std::size_t index;  // where a marked slot must land
    Dump value;
  };
  const std::vector<TableCase> cases{
      {"tileNames", 481, 0, "slot0"},    {"tileNames", 481, 480, "slot480"},
      {"tileBlocks", 481, 480, 1.0},     {"mapCells", 240, 0, "first"},
      {"mapCells", 240, 239, "last"},    {"passOverrides", 1000, 999, "last"},
      {"portalSlots", 960, 959, "last"}, {"inventory", 500, 0, "axe"},
      {"inventory", 500, 499, "last"},   {"menuItems", 100, 99, "last"},
      {"heroStats", 20, 0, 30},          {"heroStats", 20, 19, -7},
      {"heroBaseStats", 20, 19, 200},
  };
  for (const TableCase& c : cases) {
    ASSERT_TRUE(state[c.name].is_array()) << c.name;
    EXPECT_EQ(state[c.name].size(), c.size) << c.name;
    EXPECT_EQ(state[c.name][c.index], c.value) << c.name << " at " << c.index;
  }
  // Slot 2 was never filled; it still takes its place in the array, as an empty text and not as
  // null.
  EXPECT_EQ(state["mapCells"][1], "");
  EXPECT_TRUE(state["heroStats"][0].is_number_integer());
}

// A float near 36003 moves in steps of 1/256, so 36003.55f really holds 36003.55078125. The dump
// must give that value, not the shorter decimal it was written as.
TEST(StateDumpTest, NumbersHoldTheFloatsExactValue) {
  auto gameState = std::make_unique<GameState>();
  gameState->lastEncounterCheck = 36003.55f;
  gameState->heroRow = 6;
  const Dump state = DumpOf(*gameState)["state"];
  EXPECT_EQ(state["lastEncounterCheck"].get<double>(), static_cast<double>(36003.55f));
  EXPECT_NE(state["lastEncounterCheck"].get<double>(), 36003.55);
  EXPECT_EQ(state["heroRow"].get<double>(), 6.0);
}

// The names are compared as a sequence, so Dump has to keep the order of insertion through writing
// and parsing. Sorted names would put clock before end.
TEST(StateDumpTest, ListsEveryFieldInTheDocumentedOrder) {
  auto gameState = std::make_unique<GameState>();
  Palette palette{};
  // Only the last colour is set, so entry 255 proves the table's full length and entry 0 proves
  // that nothing has shifted.
  palette[255] = {63, 32, 1};
  const Dump dump = RoundTrip(
      StateDump(RunOutcome{RunEnd::Error, DosError::InputPastEnd}, 36003.5, palette, *gameState));

  std::vector<std::string> top;
  for (const auto& [name, value] : dump.items()) top.push_back(name);
  EXPECT_EQ(top, (std::vector<std::string>{"end", "error", "clock", "palette", "state"}));
  EXPECT_EQ(dump["end"], "error");
  EXPECT_EQ(dump["error"], "Input past end of file");
  EXPECT_EQ(dump["clock"], 36003.5);
  ASSERT_EQ(dump["palette"].size(), 256u);
  EXPECT_EQ(dump["palette"][255], Dump::array({63, 32, 1}));
  EXPECT_EQ(dump["palette"][0], Dump::array({0, 0, 0}));

  std::vector<std::string> fields;
  for (const auto& [name, value] : dump["state"].items()) fields.push_back(name);
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "heroRow",    "heroCol",       "facing",        "cellIndex",
                        "currentMap", "mapCells",      "tileNames",     "tileBlocks",
                        "tileCount",  "passOverrides", "portalSlots",   "inventory",
                        "menuItems",  "menuChoice",    "flagUg3",       "flagFrst2",
                        "flagMud2",   "encounterRate", "monsterKinds",  "lastEncounterCheck",
                        "heroStats",  "heroBaseStats", "overrideFound", "lastMonster"}));
}

// The ending is given as a word, and the error reads as null when the outcome carries none.
TEST(StateDumpTest, HowTheRunEnded) {
  const auto gameState = std::make_unique<GameState>();
  EXPECT_EQ(DumpOf(*gameState, {RunEnd::Program, std::nullopt})["end"], "program");
  EXPECT_EQ(DumpOf(*gameState, {RunEnd::Keys, std::nullopt})["end"], "keys");
  EXPECT_TRUE(DumpOf(*gameState, {RunEnd::Keys, std::nullopt})["error"].is_null());
}

}  // namespace
}  // namespace velmor
