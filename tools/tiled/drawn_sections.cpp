/*
 * Writes drawn portals into portal.dat and drawn sign texts into speech.dat through one shared
 * merge. Each entry point first checks the objects of its maps and turns them into Section
 * records, and WithSections then keeps an identical section of the sources, refuses a different
 * one through RefuseConflict, or appends a new one. The two files differ only in their end line,
 * which SectionEnd carries along. Any refusal is thrown before a result is returned, so the caller
 * gets a whole text or none.
 */
#include "tools/tiled/drawn_sections.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "game/shell/letter_case.h"
#include "game/story/interact.h"
#include "game/world/portals.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/tool_error.h"
#include "tools/lib/world_sources.h"

namespace velmor::tools {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostPortals = 240;  // the lines of the game's portal table, 4 to a portal
constexpr const char* kPortalSectionEnd = "\\\\";
constexpr const char* kDialogueEnd = "///";

// How each file's section ends: portal.dat's at a line holding "\\",
// speech.dat's at a line that is "///".
enum class SectionEnd { HoldsTwoBackslashes, IsThreeSlashes };

// The two tests differ in strictness: backslashes end a portal section wherever they stand in a
// line, while a dialogue ends only at a line of exactly three slashes, so one with a trailing
// blank is still text.
bool Ends(const std::string& line, SectionEnd end) {
  return end == SectionEnd::HoldsTwoBackslashes ? line.find(kPortalSectionEnd) != std::string::npos
                                                : line == kDialogueEnd;
}

// One section to be written from a Tiled map's objects.
struct Section {
  std::string key;  // the map or label after "//"
  std::vector<std::string> lines;
  // Used to name the object at fault when the sources disagree; the entries follow the order of
  // the groups in lines.
  std::vector<std::string> owners;  // the object each group of lines comes from
  // Line index divided by this gives the index in owners. Portals use kPortalLines; a sign uses
  // the largest value, so that its whole text belongs to its one owner.
  std::size_t linesPerOwner = 1;
  fs::path source;   // the .tmj
  std::string what;  // "frst1's portals", for messages
};

struct SourceSection {
  int header = 0;  // the line (from 1) of "//KEY"
  int end = 0;     // the line that ends it, 0 when there is none
};

// The section as the game finds it: the first line that is "//KEY" in any
// letter case, up to the line that ends it.
std::optional<SourceSection> FindSection(const std::vector<std::string>& lines,
                                         const std::string& key, SectionEnd end) {
  // A header without an end line is still returned, with end at 0, so that the caller can refuse
  // it instead of appending a second section under the same key.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!OpensSectionOf(lines[i], key)) continue;
    SourceSection section{static_cast<int>(i) + 1, 0};
    for (std::size_t j = i + 1; j < lines.size() && section.end == 0; ++j) {
      if (Ends(lines[j], end)) section.end = static_cast<int>(j) + 1;
    }
    return section;
  }
  return std::nullopt;
}

std::string LayerName(const fs::path& source) {
  return source.string() + ": the layer \"" + kObjectLayerName + "\"";
}

// Expects a section already found to differ, and throws on every path. The message names the drawn
// object where one can be blamed, otherwise the layer, and gives the lines to delete.
[[noreturn]] void RefuseConflict(const Section& drawn, const fs::path& sourceFile,
                                 const std::vector<std::string>& lines, const SourceSection& held) {
  const int last = held.end == 0 ? static_cast<int>(lines.size()) : held.end;
  const std::string mend = "; the Tiled map holds " + drawn.what + " now: delete the section //" +
                           drawn.key + " from " + sourceFile.string() + " (lines " +
                           std::to_string(held.header) + " to " + std::to_string(last) + ")";
  const std::size_t first = static_cast<std::size_t>(held.header);  // index of its first line
  const std::size_t count = static_cast<std::size_t>(last - held.header - (held.end == 0 ? 0 : 1));
  std::size_t differs = 0;
  while (differs < count && differs < drawn.lines.size() &&
         lines[first + differs] == drawn.lines[differs]) {
    ++differs;
  }
  const std::string line = sourceFile.string() + ":" + std::to_string(first + differs + 1);
  // Counts from 0: with four lines to a portal, 9 agreeing lines put the difference in owner 2,
  // the third portal. For a sign the result is 0.
  const std::size_t owner = differs / drawn.linesPerOwner;
  // Neither case has an object to blame: the section is not closed, or the difference lies beyond
  // the last object's lines. A sign does not reach the second case, so surplus lines below its
  // text are reported as saying otherwise.
  if (held.end == 0 || owner >= drawn.owners.size()) {
    throw ToolError(LayerName(drawn.source) + ": " + sourceFile.string() + ":" +
                    std::to_string(held.header) + " holds " + drawn.what + " too" +
                    (held.end == 0 ? ", in a section without an end line" : ", and more of them") +
                    mend);
  }
  // If the held lines ran out first, there is no differing line to point at, so the message gives
  // the header and says that the object is absent.
  throw ToolError(drawn.source.string() + ": " + drawn.owners[owner] + ": " +
                  (differs < count ? line + " says otherwise"
                                   : sourceFile.string() + ":" + std::to_string(held.header) +
                                         " holds " + drawn.what + " without it") +
                  mend);
}

BuiltTextFile WithSections(std::string_view sourceText, const fs::path& sourceFile,
                           const std::vector<Section>& sections, SectionEnd end) {
  // Sections are matched against the sources as they came, not against text appended during the
  // loop, so callers must not pass the same key twice.
  const std::vector<std::string> lines = SplitLines(sourceText);
  BuiltTextFile built{std::string(sourceText), {}};
  int lineCount = static_cast<int>(lines.size());
  for (const Section& section : sections) {
    if (const std::optional<SourceSection> held = FindSection(lines, section.key, end)) {
      // The end test comes first because the length is meaningless without it, and the length test
      // guards std::equal against reading past the section.
      const bool same =
          held->end != 0 &&
          static_cast<std::size_t>(held->end - held->header - 1) == section.lines.size() &&
          std::equal(section.lines.begin(), section.lines.end(), lines.begin() + held->header);
      if (!same) RefuseConflict(section, sourceFile, lines, *held);
      // The text already says this, so only the range is recorded, header and end line included.
      built.drawn.push_back({held->header, held->end, section.source});
      continue;
    }
    if (!built.text.empty() && built.text.back() != '\n') built.text += '\n';
    built.text += "//" + section.key + "\n";
    for (const std::string& line : section.lines) built.text += line + "\n";
    built.text +=
        std::string(end == SectionEnd::HoldsTwoBackslashes ? kPortalSectionEnd : kDialogueEnd) +
        "\n";
    // Taken before lineCount moves on, this is the header's line. With 20 lines so far and 3 in
    // the section, the range is 21 to 25 and the next section starts at 26.
    const int first = lineCount + 1;
    lineCount += static_cast<int>(section.lines.size()) + 2;
    built.drawn.push_back({first, lineCount, section.source});
  }
  return built;
}

// Works on one map and stops at the first fault, the number of portals before their targets.
void CheckTargets(const DrawnMap& map, const std::set<std::string>& maps) {
  if (map.objects.portals.size() > kMostPortals) {
    throw ToolError(LayerName(map.source) + " holds " + std::to_string(map.objects.portals.size()) +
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

std::string Place(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}

// A sign marks a place where the story shows its dialogue; anywhere else the
// game would never show it.
void CheckSignPlace(const DrawnMap& map, const SignObject& sign) {
  // The first dialogue at the sign's cell decides: the same label accepts the sign, another label
  // refuses it. The other places on the map are gathered on the way, for the message when none
  // matches.
  const std::vector<StoryDialogue> dialogues = StoryDialogues();
  std::string places;
  for (const StoryDialogue& dialogue : dialogues) {
    if (map.map != dialogue.map) continue;
    // A cell counts along the rows from 0, so with 20 columns cell 47 is row 2, column 7.
    const int row = static_cast<int>(dialogue.cell) / kMapColumns;
    const int column = static_cast<int>(dialogue.cell) % kMapColumns;
    if (row == sign.row && column == sign.column) {
      if (sign.label == dialogue.label) return;
      throw ToolError(map.source.string() + ": " + sign.name + ": the story shows " +
                      dialogue.label + " facing " + Place(row, column) + " of " + map.map +
                      ", not \"" + sign.label + "\"");
    }
    places += (places.empty() ? "" : "; ") + Place(row, column) + " (" + dialogue.label + ")";
  }
  throw ToolError(
      map.source.string() + ": " + sign.name + ": the story shows no dialogue facing " +
      Place(sign.row, sign.column) + " of " + map.map +
      (places.empty() ? ", nor anywhere on it" : "; on " + map.map + " it shows " + places) +
      " (the places are the story's own; see world/README.md)");
}

void CheckSignLines(const DrawnMap& map, const SignObject& sign) {
  for (std::size_t i = 0; i < sign.lines.size(); ++i) {
    // A line of 39 characters passes and one of 40 is refused, as it would wrap and take up
    // another row of the box.
    if (sign.lines[i].size() > kDialogueColumns) {
      throw ToolError(map.source.string() + ": " + sign.name + ": line " + std::to_string(i + 1) +
                      " of its text is " + std::to_string(sign.lines[i].size()) +
                      " characters, a box line holds " + std::to_string(kDialogueColumns));
    }
  }
}

}  // namespace

// All the maps are checked and gathered before WithSections touches the text. A map without
// portals still yields a section, so one the sources hold for it is compared as well.
BuiltTextFile WithDrawnPortals(std::string_view sourceText, const fs::path& sourceFile,
                               const std::vector<DrawnMap>& drawn,
                               const std::set<std::string>& maps) {
  std::vector<Section> sections;
  for (const DrawnMap& map : drawn) {
    CheckTargets(map, maps);
    Section section{map.map,    PortalSectionLines(map.objects), {}, kPortalLines,
                    map.source, map.map + "'s portals"};
    for (const PortalObject& portal : map.objects.portals) section.owners.push_back(portal.name);
    sections.push_back(std::move(section));
  }
  return WithSections(sourceText, sourceFile, sections, SectionEnd::HoldsTwoBackslashes);
}

BuiltTextFile WithDrawnSigns(std::string_view sourceText, const fs::path& sourceFile,
                             const std::vector<DrawnMap>& drawn) {
  std::vector<Section> sections;
  // The sign that gave each label's section (CantPassYet has two places).
  std::map<std::string, std::string> givenBy;
  for (const DrawnMap& map : drawn) {
    for (const SignObject& sign : map.objects.signs) {
      // The place is checked even for a sign without text, which then leaves speech.dat as the
      // sources have it.
      CheckSignPlace(map, sign);
      if (!sign.hasText) continue;
      CheckSignLines(map, sign);
      const std::string owner = map.source.string() + ": " + sign.name;
      // Signs on different maps may share a label, but a label gets one section: the first sign
      // with text supplies it, and later ones must carry the same lines.
      const auto same = std::find_if(sections.begin(), sections.end(),
                                     [&](const Section& s) { return s.key == sign.label; });
      if (same == sections.end()) {
        sections.push_back({sign.label,
                            sign.lines,
                            {sign.name},
                            std::numeric_limits<std::size_t>::max(),
                            map.source,
                            "the text of " + sign.label});
        // Kept with the file name because the other sign may be on another map, and the message
        // has to lead to both.
        givenBy[sign.label] = owner;
      } else if (same->lines != sign.lines) {
        throw ToolError(owner + ": its text differs from that of " + givenBy[sign.label] +
                        ", a sign of the same dialogue; the game shows the one section " +
                        sign.label + " of speech.dat at both");
      }
    }
  }
  return WithSections(sourceText, sourceFile, sections, SectionEnd::IsThreeSlashes);
}

}  // namespace velmor::tools
