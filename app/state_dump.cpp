#include "app/state_dump.h"

#include <stdexcept>

#include "output/output_file.h"

namespace velmor {
namespace {

Dump Value(const std::string& text) { return DosTextAsUtf8(text); }
// A float widens to the double of the very same value, so the dump shows
// what the field holds (0.1f is 0.10000000149011612), not a rounded look.
Dump Value(Number number) { return static_cast<double>(number); }
Dump Value(Integer integer) { return static_cast<int>(integer); }

// The whole table, from its lowest slot up.
template <typename T, int first, int last>
Dump Value(const Table<T, first, last>& table) {
  Dump slots = Dump::array();
  for (const T& slot : table.slots) slots.push_back(Value(slot));
  return slots;
}

std::string_view EndName(RunEnd end) {
  switch (end) {
    case RunEnd::Program:
      return "program";
    case RunEnd::Keys:
      return "keys";
    case RunEnd::Error:
      return "error";
  }
  return "error";
}

Dump StateFields(const GameState& s) {
  // A field added to GameState must be added to the dump too: this binding
  // stops compiling as soon as the number of fields changes.
  [[maybe_unused]] const auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
                                f16, f17, f18, f19, f20, f21, f22, f23, f24] = s;
  Dump fields = Dump::object();
  fields["heroRow"] = Value(s.heroRow);
  fields["heroCol"] = Value(s.heroCol);
  fields["facing"] = Value(s.facing);
  fields["cellIndex"] = Value(s.cellIndex);
  fields["currentMap"] = Value(s.currentMap);
  fields["mapCells"] = Value(s.mapCells);
  fields["tileNames"] = Value(s.tileNames);
  fields["tileBlocks"] = Value(s.tileBlocks);
  fields["tileCount"] = Value(s.tileCount);
  fields["passOverrides"] = Value(s.passOverrides);
  fields["portalSlots"] = Value(s.portalSlots);
  fields["inventory"] = Value(s.inventory);
  fields["menuItems"] = Value(s.menuItems);
  fields["menuChoice"] = Value(s.menuChoice);
  fields["flagUg3"] = Value(s.flagUg3);
  fields["flagFrst2"] = Value(s.flagFrst2);
  fields["flagMud2"] = Value(s.flagMud2);
  fields["encounterRate"] = Value(s.encounterRate);
  fields["monsterKinds"] = Value(s.monsterKinds);
  fields["lastEncounterCheck"] = Value(s.lastEncounterCheck);
  fields["heroStats"] = Value(s.heroStats);
  fields["heroBaseStats"] = Value(s.heroBaseStats);
  fields["overrideFound"] = Value(s.overrideFound);
  fields["lastMonster"] = Dump::object({{"name", Value(s.lastMonster.name)},
                                        {"code", Value(s.lastMonster.code)},
                                        {"stat1", Value(s.lastMonster.stat1)},
                                        {"stat2", Value(s.lastMonster.stat2)}});
  return fields;
}

}  // namespace

std::string DosTextAsUtf8(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += static_cast<char>(byte);
    } else {
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

Dump StateDump(const RunOutcome& outcome, double clock, const Palette& palette,
               const GameState& gameState) {
  Dump dump = Dump::object();
  dump["end"] = EndName(outcome.end);
  dump["error"] = outcome.error ? Dump(std::string(ErrorText(*outcome.error))) : Dump(nullptr);
  dump["clock"] = clock;
  Dump colours = Dump::array();
  for (const auto& entry : palette) {
    colours.push_back(Dump::array({int{entry[0]}, int{entry[1]}, int{entry[2]}}));
  }
  dump["palette"] = std::move(colours);
  dump["state"] = StateFields(gameState);
  return dump;
}

void WriteStateDump(const std::filesystem::path& path, const Dump& dump) {
  // Streamed into the file: a dump with huge texts is not held twice.
  output::WriteWholeFile(path, [&dump](std::ostream& out) { out << dump << '\n'; });
}

}  // namespace velmor
