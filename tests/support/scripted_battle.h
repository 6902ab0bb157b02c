#pragma once
// battle.exe as a small "#!/bin/sh" script that misbehaves the way a test
// asks: crashes, hangs, writes garbage. Before anything else it writes its
// process id to battle.pid in the game directory, so a test can check that
// the process did not outlive the game.
//
//   ScriptedBattle battle(world, "kill -SEGV $$");
//   RunResult run = RunHeadless(world, "wait=3.1 right");
//   ASSERT_TRUE(battle.Pid());
//   EXPECT_TRUE(ProcessEnds(*battle.Pid()));

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/fixture_world.h"

namespace velmor::test {

class ScriptedBattle {
 public:
  // `body` runs after the pid is written; the script's folder is the game
  // directory. The world must have been written.
  ScriptedBattle(const FixtureWorld& world, const std::string& body);

  // The process id the last battle wrote; nothing when none was started.
  std::optional<pid_t> Pid() const;
  // The process id a helper started by kStartsAHelper... wrote.
  std::optional<pid_t> HelperPid() const;

 private:
  std::filesystem::path gameDir_;
};

// Shell text that asks the game for a key over the link a program started
// by the game is given (one 'W' request), without waiting for the answer.
inline constexpr const char* kAskForAKey = "printf W >&\"$VELMOR_HOST_FD\"\n";

// Shell text that starts a helper process in the background (a long
// sleep, away from the run's output pipes) and notes its pid in helper.pid.
// The first keeps the machine link the battle was given; the second closes
// it in the helper (bash, since sh knows only descriptors up to 9), so that
// only the helper's life is in question.
inline constexpr const char* kStartsAHelperHoldingTheLink =
    "sleep 1000 </dev/null >/dev/null 2>&1 & echo $! > helper.pid\n";
inline constexpr const char* kStartsAHelper =
    "bash -c \"exec $VELMOR_HOST_FD>&- && exec sleep 1000\" </dev/null >/dev/null 2>&1 &\n"
    "echo $! > helper.pid\n";

// Whether process `pid` has ended, or ends: a process the game has reaped is
// gone at once; one that was sent its end as the game ended may still be
// on its way out, and is waited for (blocking on a pidfd). The wait gives
// up after a safety net that only a process left running reaches.
bool ProcessEnds(pid_t pid);

}  // namespace velmor::test
