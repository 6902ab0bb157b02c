// battle.exe: the game hands it to the host to run as a child program at
// every fight, so it is looked for in the Linux folder as the game's drive finds
// names, in any letter case.

#include <algorithm>
#include <set>
#include <system_error>

#include "battle/hand_off.h"
#include "game/battle/battle_hand_off.h"
#include "game/shell/letter_case.h"
#include "tools/check/check_context.h"
#include "tools/lib/bundled_battle.h"
#include "tools/lib/game_files.h"

namespace velmor::tools {
namespace {

// Looks up battle.exe in the game directory and decides from what it finds which checks apply. A
// file that is absent or has no x bit is an error once a reachable map has encounters. A file that
// is there is then tried as a launcher, and after that compared byte for byte with the bundled
// battle files. Monsters go through the bundled reader when the bundled program is what would run,
// and also when there is no battle.exe or nothing to compare it with. Both the encounters and the
// monsters come from the context, so CheckEncounters has to run first.
constexpr const char* kBattle = "battle.exe";

// Each monster as the game hands it over, read by the bundled program's
// own reader of the hand-off: a first value it cannot read ends every such
// fight before it starts.
void CheckMonstersAgainstTheBundledProgram(CheckContext& context) {
  // First values already reported. Two monsters that share an unreadable value give one finding,
  // at the line of the first.
  std::set<std::string> said;
  for (const auto& entry : context.monsters) {
    const int line = entry.first;
    const MonsterRecord& monster = entry.second;
    std::string handOff;
    const auto failure = context.session.Attempt([&] {
      WriteHandOff(monster);
      for (const std::string& text :
           ReadGameLines("passtuff.tmp").value_or(std::vector<std::string>{})) {
        // ReadGameLines hands back lines without their ends, so CR LF is put back to give the
        // reader the text as the game's file holds it.
        handOff += text + "\r\n";
      }
    });
    if (failure) continue;
    try {
      battle::ParseHandOff(handOff);
    } catch (const battle::HandOffError& error) {
      if (!said.insert(monster.stat1).second) continue;
      context.findings.Error(
          "rndbattl.dat", line,
          "the first value \"" + monster.stat1 + "\" of " + monster.name +
              " is one the battle program cannot read (in the passtuff.tmp the game "
              "writes for it, " +
              error.what() +
              "), so it ends the fight without an answer (a monster is four lines: "
              "name, code, first value, second value, and a line too many or too "
              "few above shifts every record after it)");
    }
  }
}

}  // namespace

void CheckBattleProgram(CheckContext& context) {
  const std::optional<std::filesystem::path> program = LinuxFileIn(context.gameDir, kBattle);
  if (!program) {
    CheckMonstersAgainstTheBundledProgram(context);
    if (context.firstEncounters) {
      context.findings.Error(
          kBattle, 0,
          "the file is missing, but " + context.firstEncounters->first +
              " has encounters (rndbattl.dat:" + std::to_string(context.firstEncounters->second) +
              "); the game stops at the first fight. velmor-build-world places the bundled "
              "battle program");
    }
    return;
  }
  std::error_code error;
  const auto mode = std::filesystem::status(*program, error).permissions();
  using std::filesystem::perms;
  // One x bit of the three is enough: mode 0644 is reported, 0744 is not. If the status call
  // failed, the mode means nothing and the test is skipped. There is no return here, because what
  // the file contains is still worth checking.
  if (context.firstEncounters && !error &&
      (mode & (perms::owner_exec | perms::group_exec | perms::others_exec)) == perms::none) {
    context.findings.Error(kBattle, 0,
                           "nobody may run it (its mode has no x bit), but " +
                               context.firstEncounters->first +
                               " has encounters: the game cannot start it and stops with \"File "
                               "not found\" at the first fight. chmod +x battle.exe, or build "
                               "the world again");
  }
  // After kReported the monsters are left alone, since the program that would read them is not
  // known to be the bundled one.
  switch (CheckBattleLauncher(context, *program)) {
    case LauncherCheck::kReported:
      return;
    case LauncherCheck::kLeadsToTheBundledProgram:
      CheckMonstersAgainstTheBundledProgram(context);
      return;
    case LauncherCheck::kNoLauncher:
      break;
  }
  const std::vector<std::filesystem::path> bundled = BundledBattleFiles();
  const bool isBundled = std::any_of(bundled.begin(), bundled.end(),
                                     [&](const auto& file) { return SameBytes(*program, file); });
  // With no bundled file to compare against, a foreign program cannot be told apart, so no warning
  // is given and the monsters are still checked.
  if (bundled.empty() || isBundled) {
    CheckMonstersAgainstTheBundledProgram(context);
  } else {
    context.findings.Warning(
        kBattle, 0,
        "not the bundled battle program. It is native code that the game runs with the "
        "player's rights, and no rule of the game confines what it does: play this world only "
        "if you trust whoever made its battle program");
  }
}

}  // namespace velmor::tools
