#pragma once
// The battle program as a whole, from its hand-off to its exit status: what
// battle.exe's main runs, and what the web page runs in place of the file
// battle.exe, in the folder the game started it in, on the game's machine.

namespace velmor::battle {

// Reads passtuff.tmp, joins the game's machine (program_service.h), plays
// the fight and writes passback.tmp. Its exit status: 0 when the fight was
// played and handed back, 1 when it could not be, 2 for a bad hand-off, 3
// when no game started it.
int RunBattleProgram();

}  // namespace velmor::battle
