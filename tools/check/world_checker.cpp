/*
 * Copies the game directory into a scratch session, sets the machine up and runs the checks one
 * after another over a single CheckContext. The order matters: CheckTileColours, for one, does
 * nothing unless the context says the catalogue is loaded, and then walks the tile names in the
 * game's global state.
 */
#include "tools/check/world_checker.h"

#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_session.h"

namespace velmor::tools {

Findings CheckWorld(const std::filesystem::path& gameDir,
                    const std::optional<std::filesystem::path>& sources) {
  Findings findings;
  findings.SetPlaces(gameDir.string(), sources ? sources->string() : "");
  GameSession session;
  session.PutGameDirectory(gameDir);
  constexpr const char* kLeavesDrive =
      "a symbolic link that leads off the drive; the game does not follow it";
  for (const std::string& link : session.LinksOffDrive()) {
    if (link == "velmor") {
      // The whole game directory, named from its drive: nothing more to look at.
      Findings gameDirFinding;
      // The finding's file is the directory's own name, so paths start from its parent; otherwise
      // that name would be shown twice.
      gameDirFinding.SetPlaces(gameDir.parent_path().string(), sources ? sources->string() : "");
      gameDirFinding.Error(gameDir.filename().string(), 0, kLeavesDrive);
      return gameDirFinding;
    }
    findings.Error(link, 0, kLeavesDrive);
  }
  // The state is global to the process, so tiles from an earlier world must not remain when the
  // checks start.
  ResetGameState();
  session.Run(gameDir.string(), [] { SetGraphicsMode(); });
  CheckContext context{session, findings,     sources, false, {},   {},
                       gameDir, std::nullopt, {},      {},    false};
  CheckLineEnds(context);
  CheckStartFiles(context);
  CheckCatalogue(context);
  CheckTileOrder(context);
  CheckSprites(context);
  CheckMapsAndPortals(context);
  CheckStoryMaps(context);
  CheckEncounters(context);
  CheckBattleProgram(context);
  CheckSpeech(context);
  CheckScreenImages(context);
  CheckTileColours(context);
  return findings;
}

}  // namespace velmor::tools
