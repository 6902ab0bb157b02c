// battle.exe, the program the game starts when an encounter fires.

#include "battle/battle_program.h"

int main() { return velmor::battle::RunBattleProgram(); }
