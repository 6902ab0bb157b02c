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
  for (const std::string& link : session.LinksOffDrive()) {
    findings.Error(link, 0, "a symbolic link that leads off the drive; the game does not follow it");
    // The whole game directory: there is nothing more to look at.
    if (link == "velmor") return findings;
  }
  ResetGameState();
  session.Run(gameDir.string(), [] { SetGraphicsMode(); });
  CheckContext context{session, findings, sources, false, {}, {}, gameDir, std::nullopt, {}};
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
