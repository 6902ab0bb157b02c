#pragma once
// Runs the real velmor program as a child process and gathers what it left:
// exit status, standard output and error, and for headless runs the state
// dump and the screen shot.
//
//   RunResult run = RunHeadless(world, "right right esc");
//   ASSERT_TRUE(run.dump) << run.Describe();
//   EXPECT_EQ(run.State()["heroCol"], 11);
//
// A child that has not ended after a generous safety limit is killed and the
// run is marked timedOut, so a hung program fails its test instead of
// hanging the whole suite. The limit is not a measure of speed.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "png/indexed_png.h"
#include "tests/support/fixture_world.h"

namespace velmor::test {

struct RunResult {
  int exitStatus = -1;  // the exit code; -1 when the child did not exit normally
  int signal = 0;       // the signal that ended the child, 0 if none
  bool timedOut = false;
  std::string out;               // standard output
  std::string err;               // standard error
  std::filesystem::path folder;  // where the program was started; shot= files land here

  std::optional<nlohmann::json> dump;       // --dump-state, when the file was written
  std::optional<png::IndexedImage> screen;  // --screenshot, when the file was written
  std::string problems;  // why a dump or screen shot that was written could not be read

  // dump["state"]; throws with Describe() when there is no dump.
  const nlohmann::json& State() const;
  // The screen shot; throws with Describe() when there is none.
  const png::IndexedImage& Screen() const;
  // A shot= file of the key script, read from `folder`.
  png::IndexedImage Shot(const std::string& name) const;
  // The last line of standard error, without its line end.
  std::string LastErrorLine() const;
  // Exit, signal, time-out, problems and standard error, for failure messages.
  std::string Describe() const;
};

// velmor --headless --keys <script> --drive-c <world's drive> --dump-state
// --screenshot, plus `extraArgs`, started in a fresh folder beside the
// world's drive. The world must have been written.
RunResult RunHeadless(const FixtureWorld& world, std::string_view keys,
                      const std::vector<std::string>& extraArgs = {});

// velmor with exactly `args`, standard input fed from `input`, started in
// `folder` (the current folder when empty). Nothing is loaded afterwards.
RunResult RunProgram(const std::vector<std::string>& args, std::string_view input = {},
                     const std::filesystem::path& folder = {});

// A key script that presses `key` `times` times: RepeatKey("up", 3) is
// "up up up ".
std::string RepeatKey(std::string_view key, int times);

}  // namespace velmor::test
