// battle.exe's run: the fight between the hero and a monster, started by
// the game when an encounter fires. It reads passtuff.tmp, plays the fight on the
// game's own screen with the game's keyboard, and writes passback.tmp, all
// in the folder it is started in, which is drive C: of its machine (its
// files go to the overlay the game names for it when the drive may not be
// written to).

#include "battle/battle_program.h"

#include <exception>
#include <string>

#include "battle/fight.h"
#include "battle/hand_off.h"
#include "battle/hand_off_folder.h"
#include "game/host/dos_error.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/error_line.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/program_service.h"

namespace velmor::battle {
namespace {

constexpr int kBadHandOff = 2;
constexpr int kNoGame = 3;
constexpr int kFailed = 1;

}  // namespace

int RunBattleProgram() {
  HandOff fight;
  try {
    // The game writes no file larger than its machine holds, so the battle
    // program reads every hand-off the game can write.
    fight = ParseHandOff(ReadHandOffFile("passtuff.tmp", drive::kMaxFileBytes));
  } catch (const HandOffError& error) {
    machine::WriteErrorLine(std::string("battle: passtuff.tmp is not a hand-off file: ") +
                            error.what());
    return kBadHandOff;
  }
  if (std::string why; !machine::AttachToParentMachine(why)) {
    machine::WriteErrorLine("battle: " + why);
    return kNoGame;
  }
  try {
    const int health = PlayFight(fight);
    machine::DetachFromParentMachine();
    WriteResult(health);
  } catch (const HostError& failure) {
    machine::WriteErrorLine("battle: passback.tmp cannot be written: " +
                            std::string(ErrorText(failure.error)));
    return kFailed;
  } catch (const machine::StopRequested&) {
    // The game has gone, or stopped the fight: nothing to hand back.
    return kFailed;
  } catch (const std::exception& error) {
    machine::WriteErrorLine(std::string("battle: ") + error.what());
    return kFailed;
  }
  return 0;
}

}  // namespace velmor::battle
