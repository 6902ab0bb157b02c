/*
 * Merges portals drawn as map objects into the text of portal.dat and reports which lines of the
 * result belong to which drawn map. For each map the targets are checked first, then the objects
 * become section lines, and FindSection looks for a section the sources already hold. An identical
 * one is kept in place and only its range is recorded, a different one ends in RefuseConflict, and
 * a map without one gets a new section at the end of the text.
 */
#include "tools/tiled/drawn_portals.h"

#include <optional>

#include "game/shell/letter_case.h"
#include "game/world/portals.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostPortals = 240;  // the lines of the game's portal table, 4 to a portal
// Two backslashes once the escapes are read.
constexpr const char* kSectionEnd = "\\\\";

struct SourceSection {
  int header = 0;  // the line (from 1) of "//NAME"
  int end = 0;     // the line holding "\\", 0 when there is none
};

// The map's section as the game finds it: the first line that is "//NAME" in
// any letter case, ended by the next line holding "\\".
std::optional<SourceSection> FindSection(const std::vector<std::string>& lines,
                                         const std::string& map) {
  // Only the first header counts, even when no end line follows it; end then stays 0, which no
  // real line can have as they count from 1.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!OpensSectionOf(lines[i], map)) continue;
    SourceSection section{static_cast<int>(i) + 1, 0};
    for (std::size_t j = i + 1; j < lines.size() && section.end == 0; ++j) {
      if (lines[j].find(kSectionEnd) != std::string::npos) section.end = static_cast<int>(j) + 1;
    }
    return section;
  }
  return std::nullopt;
}

std::string LayerName(const DrawnPortals& map) {
  return map.source.string() + ": the layer \"" + kObjectLayerName + "\"";
}

// The targets are lowered before the lookup because the names in the set are in small letters;
// messages keep the target as it was drawn.
void CheckTargets(const DrawnPortals& map, const std::set<std::string>& maps) {
  if (map.objects.portals.size() > kMostPortals) {
    throw ToolError(LayerName(map) + " holds " + std::to_string(map.objects.portals.size()) +
                    " portals; the game's table of a map's portals holds " +
                    std::to_string(kMostPortals));
  }
  for (const PortalObject& portal : map.objects.portals) {
    if (maps.count(LowerCase(portal.target)) == 0) {
      throw ToolError(map.source.string() + ": " + portal.name + ": leads to \"" + portal.target +
                      "\", which is no map of the world (no maps/" + LowerCase(portal.target) +
                      ".txt or .tmj)");
    }
  }
}

// Called once the section is known to differ from the drawn lines. It finds the first difference,
// names the object it falls in and throws on every path.
[[noreturn]] void RefuseConflict(const DrawnPortals& map, const fs::path& sourceFile,
                                 const std::vector<std::string>& lines,
                                 const std::vector<std::string>& drawn, const SourceSection& section) {
  const std::string mend = "; a map whose Tiled map has the layer \"" +
                           std::string(kObjectLayerName) +
                           "\" keeps its portals there alone: delete the section //" + map.map +
                           " from " + sourceFile.string() + " (lines " +
                           std::to_string(section.header) + " to " +
                           std::to_string(section.end == 0 ? static_cast<int>(lines.size())
                                                           : section.end) +
                           ")";
  // This has to come before the body is measured: with end at 0 the subtraction below would go
  // negative and turn into a huge unsigned count.
  if (section.end == 0) {
    throw ToolError(LayerName(map) + ": " + sourceFile.string() + ":" +
                    std::to_string(section.header) + " holds " + map.map +
                    "'s portals too, in a section without an end line" + mend);
  }
  const std::size_t first = static_cast<std::size_t>(section.header);  // index of its first line
  const std::size_t held = static_cast<std::size_t>(section.end - section.header - 1);
  std::size_t differs = 0;
  // Counts the leading lines that agree, stopping at the shorter of the two sides.
  while (differs < held && differs < drawn.size() && lines[first + differs] == drawn[differs]) {
    ++differs;
  }
  const std::string line = sourceFile.string() + ":" + std::to_string(first + differs + 1);
  const std::size_t portal = differs / kPortalLines;
  if (portal < map.objects.portals.size()) {
    throw ToolError(map.source.string() + ": " + map.objects.portals[portal].name + ": " +
                    (differs < held ? line + " says otherwise of this portal of " + map.map
                                    : sourceFile.string() + ":" + std::to_string(section.header) +
                                          " holds " + map.map + "'s portals without it") +
                    mend);
  }
  // The first difference lies past the last object's lines, so the surplus is on the sources' side
  // and there is no object to name.
  throw ToolError(LayerName(map) + ": " + line + " holds a portal of " + map.map +
                  " that the layer lacks" + mend);
}

}  // namespace

BuiltPortalFile WithDrawnPortals(std::string_view sourceText, const fs::path& sourceFile,
                                 const std::vector<DrawnPortals>& drawn,
                                 const std::set<std::string>& maps) {
  const std::vector<std::string> lines = SplitLines(sourceText);
  BuiltPortalFile built{std::string(sourceText), {}};
  int lineCount = static_cast<int>(lines.size());
  for (const DrawnPortals& map : drawn) {
    CheckTargets(map, maps);
    const std::vector<std::string> section = PortalSectionLines(map.objects);
    if (const std::optional<SourceSection> held = FindSection(lines, map.map)) {
      // The order of the tests matters: without an end line there is no length to compare, and
      // std::equal reads as many source lines as the section has, so the lengths must agree first.
      const bool same =
          held->end != 0 &&
          static_cast<std::size_t>(held->end - held->header - 1) == section.size() &&
          std::equal(section.begin(), section.end(), lines.begin() + held->header);
      if (!same) RefuseConflict(map, sourceFile, lines, section, *held);
      built.drawn.push_back({held->header, held->end, map.source});
      continue;
    }
    // Without this a last line lacking its line end would run into the new header. It closes a
    // line already counted, so lineCount stays as it is.
    if (!built.text.empty() && built.text.back() != '\n') built.text += '\n';
    built.text += "//" + map.map + "\n";
    for (const std::string& line : section) built.text += line + "\n";
    built.text += std::string(kSectionEnd) + "\n";
    const int first = lineCount + 1;
    // The 2 are the header and the end line: after 50 source lines, a section of 4 lines covers 51
    // to 56.
    lineCount += static_cast<int>(section.size()) + 2;
    built.drawn.push_back({first, lineCount, map.source});
  }
  return built;
}

}  // namespace velmor::tools
