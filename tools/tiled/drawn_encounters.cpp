// rndbattl.dat with the encounter regions drawn in Tiled
// (tools/tiled/drawn_sections.h).

#include <optional>

#include "game/world/encounter_table.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/tool_error.h"
#include "tools/tiled/drawn_sections.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

// The index of the first line that opens the section of `name`.
std::optional<std::size_t> SectionOf(const std::vector<std::string>& lines,
                                     const std::string& name) {
  // The first matching line wins, and a later section for the same name is not looked at. The
  // result counts from 0; LineOf adds the one that messages need.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (OpensEncountersOf(lines[i], name)) return i;
  }
  return std::nullopt;
}

std::string LineOf(const fs::path& file, std::size_t index) {
  return file.string() + ":" + std::to_string(index + 1);
}

}  // namespace

BuiltTextFile WithDrawnEncounters(std::string_view sourceText, const fs::path& sourceFile,
                                  const std::vector<DrawnMap>& drawn) {
  // Both lookups below search these source lines, which do not grow: a section appended for one
  // map is not found when the next map is handled.
  const std::vector<std::string> lines = SplitLines(sourceText);
  BuiltTextFile built{std::string(sourceText), {}};
  int lineCount = static_cast<int>(lines.size());
  for (const DrawnMap& map : drawn) {
    const std::optional<std::size_t> own = SectionOf(lines, map.map);
    if (map.objects.regions.empty()) {
      if (!own) continue;
      throw ToolError(map.source.string() + ": the layer \"" + kObjectLayerName +
                      "\" has no encounter region, but " + LineOf(sourceFile, *own) + " gives " +
                      map.map + " encounters; draw a region over the whole map (of the type \"" +
                      kEncountersType + "\", its property \"encounters\" " + map.map +
                      "), or delete that section");
    }
    // The empty case has left this pass by now, so front() has an element; further regions are not
    // read here.
    const EncounterRegion& region = map.objects.regions.front();
    const std::optional<std::size_t> named = SectionOf(lines, region.section);
    if (!named) {
      throw ToolError(map.source.string() + ": " + region.name + ": names the section //" +
                      region.section + ", which " + sourceFile.string() + " lacks");
    }
    // Asking the header test itself, not comparing the two names, keeps this answer the same as
    // the one SectionOf gave for the source lines.
    if (OpensEncountersOf("//" + region.section, map.map)) continue;  // the map's own section
    if (own) {
      throw ToolError(map.source.string() + ": " + region.name + ": names the section //" +
                      region.section + ", but " + LineOf(sourceFile, *own) + " gives " + map.map +
                      " encounters of its own; delete that section, or name //" + map.map);
    }
    // The named section's lines, up to the next section, under the map's own
    // header: the map meets the same monsters at the same rate.
    if (!built.text.empty() && built.text.back() != '\n') built.text += '\n';
    built.text += "//" + map.map + "\n";
    // The range counts the new header: after 30 source lines, a copied body of 5 lines gives first
    // = 31 and ends with lineCount at 36.
    const int first = lineCount + 1;
    ++lineCount;
    // The copy starts below the named header and stops at the next line that MapOfSection gives a
    // name for, or at the end of the sources.
    for (std::size_t i = *named + 1; i < lines.size() && MapOfSection(lines[i]).empty(); ++i) {
      built.text += lines[i] + "\n";
      ++lineCount;
    }
    built.drawn.push_back({first, lineCount, map.source});
  }
  return built;
}

}  // namespace velmor::tools
