/*
 * Turns one map's portals, signs and encounter section, read through the game's own procedures,
 * into the objects of a Tiled layer. ReadMapObjects loads the portal section into the shared game
 * state, walks its slots into a MapObjects, and only then lets AddSigns and AddEncounterRegion add
 * to that same value. Without a portal section there is no layer at all, so the other two steps
 * are skipped. What the objects cannot carry over is collected as warnings for the caller to
 * print.
 */
#include "tools/tiled/object_export.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/letter_case.h"
#include "game/shell/number_text.h"
#include "game/shell/text_reading.h"
#include "game/story/interact.h"
#include "game/world/encounter_table.h"
#include "game/world/portals.h"

namespace velmor::tools {
namespace {

constexpr const char* kDialogueEnd = "///";

// The lines of the file, as ReadLine reads them; nothing when it cannot be
// read.
std::optional<std::vector<std::string>> GameFileLines(GameSession& session, const char* file) {
  std::vector<std::string> lines;
  const auto failure = session.Attempt([&] {
    const FileNumber in = OpenFile(file, FileMode::Input);
    while (!AtEnd(in)) lines.push_back(ReadLine(in));
    CloseFile(in);
  });
  if (failure) return std::nullopt;
  return lines;
}

void AddSigns(GameSession& session, const std::string& map, ExportedObjects* exported) {
  // The script is read at the first dialogue that belongs to this map and kept for the later ones.
  // The separate flag remembers the attempt, so a failed read, which leaves script empty, is not
  // tried again for each sign.
  std::optional<std::vector<std::string>> script;
  bool read = false;
  for (const StoryDialogue& dialogue : StoryDialogues()) {
    if (map != dialogue.map) continue;
    if (!read) script = GameFileLines(session, "speech.dat");
    read = true;
    const int cell = static_cast<int>(dialogue.cell);
    // Cells count along the rows from 0, so with 20 columns cell 45 is row 2, column 5.
    SignObject sign{cell / kMapColumns, cell % kMapColumns, dialogue.label, false, {}, ""};
    // The section as ShowDialogue shows it: from its label line to "///".
    const auto& lines = script ? *script : std::vector<std::string>();
    const auto header = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return OpensSectionOf(line, dialogue.label);
    });
    // Both searches end at lines.end() on failure, and header + 1 is formed only when a header was
    // found. A section without its closing line therefore counts as having no text, while one
    // closed at once has a text of zero lines.
    const auto end =
        header == lines.end() ? lines.end() : std::find(header + 1, lines.end(), kDialogueEnd);
    if (end != lines.end()) {
      sign.hasText = true;
      sign.lines.assign(header + 1, end);
    } else {
      exported->warnings.push_back(std::string("speech.dat holds no ended section ") +
                                   dialogue.label + ", so its sign is exported without a text");
    }
    exported->objects->signs.push_back(std::move(sign));
  }
}

void AddEncounterRegion(GameSession& session, const std::string& map, ExportedObjects* exported) {
  const auto table = GameFileLines(session, "rndbattl.dat");
  // A table that cannot be read gives no region and no warning.
  if (!table) return;
  for (const std::string& line : *table) {
    if (OpensEncountersOf(line, map)) {
      // The first matching section wins; later ones of the same map are not looked at.
      exported->objects->regions.push_back({MapOfSection(line), ""});
      return;
    }
  }
}

}  // namespace

ExportedObjects ReadMapObjects(GameSession& session, const std::string& map) {
  ExportedObjects exported;
  // LoadPortals takes no argument, so the map's name has to be in the state before it runs.
  state.currentMap = map;
  if (const auto failure = session.Attempt([] { LoadPortals(); })) {
    exported.warnings.push_back("the game finds no section of " + map + " in portal.dat (" +
                                std::string(ErrorText(*failure)) +
                                "), so the map is exported without the layer \"" +
                                kObjectLayerName + "\" of its portals");
    return exported;
  }
  MapObjects objects;
  int slot = kFirstPortalSlot;
  int notPlain = 0;
  for (; HasPortalAt(slot); slot += kPortalLines) {
    const Portal portal = PortalAt(slot);
    const std::string& rowLine = state.portalSlots[slot];
    const std::string& columnLine = state.portalSlots[slot + 1];
    // Fractions fail the floor test, and the limits allow one step beyond the map's size on either
    // side of zero: rows -13 to 13 for 12 rows. Passing both makes the casts to int below exact.
    if (portal.row != std::floor(portal.row) || portal.column != std::floor(portal.column) ||
        std::fabs(portal.row) > kMapRows + 1 || std::fabs(portal.column) > kMapColumns + 1) {
      exported.warnings.push_back("the portal at line " + std::to_string(slot) +
                                  " of the section (row \"" + rowLine + "\", column \"" +
                                  columnLine + "\") is on no cell a Tiled object can mark; " +
                                  "it is left out");
      continue;
    }
    const int row = static_cast<int>(portal.row);
    const int column = static_cast<int>(portal.column);
    // Comparing the text with the number written back finds lines that hold more than the number,
    // such as "05" read as 5.
    if (rowLine != std::to_string(row) || columnLine != std::to_string(column)) ++notPlain;
    objects.portals.push_back({row, column, portal.target, portal.directive, ""});
  }
  if (notPlain > 0) {
    exported.warnings.push_back(
        std::to_string(notPlain) +
        (notPlain == 1 ? " portal's row or column is" : " portals' rows or columns are") +
        " more than a plain number; the objects keep only the number");
  }
  int unreached = 0;
  // The loop above left slot at the first place that holds no portal, so counting starts there;
  // blank lines are not counted.
  for (int rest = slot; rest <= decltype(state.portalSlots)::kLast; ++rest) {
    if (!state.portalSlots[rest].empty()) ++unreached;
  }
  if (unreached > 0) {
    exported.warnings.push_back(
        std::to_string(unreached) +
        " lines of the section follow the end of its portals (an empty row line), which the "
        "game never reads; they are left out");
  }
  // This must come before the two calls below, as both write through exported.objects.
  exported.objects = std::move(objects);
  AddSigns(session, map, &exported);
  AddEncounterRegion(session, map, &exported);
  return exported;
}

}  // namespace velmor::tools
