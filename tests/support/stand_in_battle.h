#pragma once
// A stand-in for battle.exe in a fixture world: a small "#!/bin/sh" script
// that keeps a copy of every passtuff.tmp it is given and answers with a
// chosen first line in passback.tmp. It takes no keys and draws nothing.
//
//   world.Map(...).Write();
//   StandInBattle battle(world, {" 12", "7"});
//   RunResult run = RunHeadless(world, "wait=3.1 right");
//   EXPECT_EQ(battle.Count(), 1);
//   EXPECT_EQ(battle.HandOff(1)[8], " 30");

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fixture_world.h"

namespace velmor::test {

class StandInBattle {
 public:
  // Battle n answers answers[n - 1], or the last answer once they run out;
  // each is written as the first line of passback.tmp, ended by CR LF. The
  // world must have been written.
  StandInBattle(const FixtureWorld& world, std::vector<std::string> answers);

  // How many times the game started it.
  int Count() const;
  // The bytes of passtuff.tmp as battle `n` (from 1) found it.
  std::string HandOffBytes(int n) const;
  // Its lines, split at CR LF.
  std::vector<std::string> HandOff(int n) const;

 private:
  std::filesystem::path gameDir_;
};

// Copies the real battle program into the world's game directory as
// battle.exe. The world must have been written.
void PlaceRealBattle(const FixtureWorld& world);
std::filesystem::path RealBattleProgram();

// The real battle program started directly (not by the game) in `folder`,
// its standard error gathered: how it fares without a game around it. Its
// environment holds only `environment`; each of `openFiles` is opened for
// reading and writing as the descriptor it is paired with, so that the
// program can be handed things that pretend to be the game's.
struct BattleRun {
  int exitStatus = -1;  // -1 when it did not exit by itself
  int signal = 0;       // the signal that ended it, 0 if none
  std::string err;
};
BattleRun RunRealBattleIn(const std::filesystem::path& folder,
                          const std::vector<std::string>& environment = {},
                          const std::vector<std::pair<int, std::filesystem::path>>& openFiles = {});

// Lines split at CR LF; a last line without one is kept.
std::vector<std::string> DosLines(const std::string& bytes);

}  // namespace velmor::test
