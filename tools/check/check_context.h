#pragma once
// What the checks of the world checker share: the session the game's
// procedures run in, the findings so far, and what earlier checks learnt.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/battle/monster_record.h"
#include "game/shell/game_state.h"
#include "tools/check/findings.h"
#include "tools/lib/folder_entry.h"
#include "tools/lib/game_session.h"

namespace velmor::tools {

struct CheckContext {
  GameSession& session;
  Findings& findings;
  // The world's sources (tiles.txt and the rest), when given.
  std::optional<std::filesystem::path> sources;

  bool catalogueLoaded = false;
  // Maps the hero can reach from frst1 through portals, named as the first
  // portal to each names it, and the same upper-cased.
  std::vector<std::string> reachable;
  std::set<std::string> reachableUpper;
  // The game directory's Linux path, for what the game hands to the host
  // rather than reads (battle.exe).
  std::filesystem::path gameDir;
  // The first section of rndbattl.dat that makes fights on a reachable map:
  // the map and the header's line.
  std::optional<std::pair<std::string, int>> firstEncounters;
  // The monster records of those sections, with the line of each record's
  // first value.
  std::vector<std::pair<int, MonsterRecord>> monsters;
  // Each map a portal leads to, upper-cased: its name as the first portal to
  // it writes it, and the line of that target in portal.dat (0 for frst1).
  std::map<std::string, std::pair<std::string, int>> firstNamed;
  // Whether frst1's portals could be read. Without portal.dat, frst1's map or
  // its section the game stops at its start (an error said already), and
  // where the portals lead is not known.
  bool startPortalsRead = false;
};

// Why DrawImage(x, y, name) would stop the game, as the end of a sentence
// that begins with the image's file name ("is missing"); nothing when it
// draws.
std::optional<std::string> DrawFailure(CheckContext& context, Number x, Number y,
                                       const std::string& name);

// A battle.exe that is a launcher (a script of `exec PROGRAM "$@"`, as the
// installed world's is) either leads to the bundled battle program by its
// absolute path or is reported with what it runs.
enum class LauncherCheck { kNoLauncher, kLeadsToTheBundledProgram, kReported };
LauncherCheck CheckBattleLauncher(CheckContext& context, const std::filesystem::path& battleExe);

// `text` without the blanks before and after it.
std::string Trim(const std::string& text);

// Whether `text` is a plain number, blanks around it allowed: what a
// number line of the game's files is meant to hold ("12", "-1", "2.5").
// The game takes any other text as the number it starts with, or 0.
bool IsNumberText(const std::string& text);

// The checks, in the order the checker runs them.
void CheckLineEnds(CheckContext& context);        // LF alone in the text files
void CheckStartFiles(CheckContext& context);      // walk.dat, colors.pal
void CheckCatalogue(CheckContext& context);       // tile.lst, tileord.txt, boundary.lst, sizes
void CheckTileOrder(CheckContext& context);       // against tiles.txt of the sources
void CheckSprites(CheckContext& context);         // the hero's four sprites
void CheckMapsAndPortals(CheckContext& context);  // reachable maps, cells, portals
void CheckStoryMaps(CheckContext& context);       // the story's maps and overlays
void CheckEncounters(CheckContext& context);      // rndbattl.dat
void CheckBattleProgram(CheckContext& context);   // battle.exe, after CheckEncounters
void CheckSpeech(CheckContext& context);          // speech.dat
void CheckScreenImages(CheckContext& context);    // glyphs, menu frames, diagbox
void CheckTileColours(CheckContext& context);     // tiles showing colour 255

}  // namespace velmor::tools
