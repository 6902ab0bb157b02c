// A command line the program cannot run with ends before the game starts:
// one line on standard error, exit status 2, and none of the files the run
// would have left (state dump, screen shot, shot= files).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

// Rows of UsageCase drive one parameterized test. For each row the fixture lays key scripts and
// folders in a world of its own, and the test adds the common options, runs the program in that
// world's root and checks exit status, output and leftover files. Relative names in the rows
// resolve against that root, so a row and the files made in SetUp have to change together. The
// plain tests after the table cover accepted spellings, help and version, and a window run without
// a display.
struct UsageCase {
  std::string name;
  std::vector<std::string> args;  // besides the dump, the screen shot and drive C:
  std::string input;              // standard input
  std::vector<std::string> said;  // what the error line must mention
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UsageCase; without it a failure would not show the case by its name.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

// googletest builds a new fixture object for each row, so every case starts with its own world_
// and its own SetUp.
class UsageErrorTest : public testing::TestWithParam<UsageCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(world_.Drive() / "velmor");
    // The shot comes first, so a run that got as far as playing this script would leave early.png,
    // which the test looks for at its end.
    Write("good.keys", "shot=early.png enter esc\n");
    Write("unknown.keys", "# to the sign\nup up\n  enter jump\n");
    Write("negative.keys", "up wait=-1\n");
    // A game directory given where its drive belongs.
    std::filesystem::create_directories(world_.Root() / "worlds" / "mine");
    Write("worlds/mine/Portal.dat", "//frst1\r\n\\\\\r\n");
  }
  // Binary mode keeps the "\r\n" of Portal.dat as written, and the temporary stream closes with
  // the statement, so the file is complete before the program runs. A stream creates no folders:
  // the parent of `name` must exist already.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(world_.Root() / name, std::ios::binary) << text;
  }
  FixtureWorld world_;
};

TEST_P(UsageErrorTest, StopsBeforeTheGameWithOneLine) {
  const UsageCase& c = GetParam();
  // The case's own arguments go last, so that an option at the very end may
  // lack its value; a case that names its own drive C: gets no other.
  std::vector<std::string> args = {"--dump-state", "state.json", "--screenshot", "screen.png"};
  // Only the bare word is matched, so a row must give its drive as two arguments. With
  // "--drive-c=DIR" the default drive would be added as well.
  if (std::find(c.args.begin(), c.args.end(), "--drive-c") == c.args.end()) {
    args.insert(args.end(), {"--drive-c", world_.Drive().string()});
  }
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult run = RunProgram(args, c.input, world_.Root());

  EXPECT_EQ(run.exitStatus, 2) << run.Describe();
  EXPECT_EQ(run.out, "");
  // One newline in all, and that one at the very end as the next check wants, means exactly one
  // finished line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.err.back(), '\n') << run.err;
  // The fragments may stand anywhere in the line and in any order, so the wording around them can
  // change freely.
  for (const std::string& word : c.said) {
    EXPECT_NE(run.err.find(word), std::string::npos) << "no \"" << word << "\" in: " << run.err;
  }
  for (const char* left : {"state.json", "screen.png", "early.png"}) {
    EXPECT_FALSE(std::filesystem::exists(world_.Root() / left)) << left;
  }
}

// Each name becomes part of a test name, so it must be unique and hold only characters googletest
// accepts there. Input matters to the rows whose keys are "-", standard input. ClockAtMidnight
// gives 24 * 60 * 60 = 86400, which must be refused. OptionGivenTwice mixes the two spellings, so
// both must count as the same option. The rows without --headless must also end with status 2,
// before a missing display could matter.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, UsageErrorTest,
    testing::Values(
        UsageCase{
            "UnknownOption", {"--headless", "--keys", "good.keys", "--bogus"}, "", {"--bogus"}},
        UsageCase{"StrayArgument", {"--headless", "--keys", "good.keys", "extra"}, "", {"extra"}},
        UsageCase{"HeadlessWithoutKeys", {"--headless"}, "", {"--keys"}},
        UsageCase{"KeysWithoutHeadless", {"--keys", "good.keys"}, "", {"--headless"}},
        UsageCase{"MissingKeyScript", {"--headless", "--keys", "absent.keys"}, "", {"absent.keys"}},
        UsageCase{"KeyScriptIsAFolder", {"--headless", "--keys", "c"}, "", {"folder"}},
        UsageCase{"UnknownToken",
                  {"--headless", "--keys", "unknown.keys"},
                  "",
                  {"unknown.keys", "line 3", "jump"}},
        UsageCase{
            "NegativeWait", {"--headless", "--keys", "negative.keys"}, "", {"line 1", "wait=-1"}},
        UsageCase{"UnknownTokenOnStandardInput",
                  {"--headless", "--keys", "-"},
                  "enter\nleft2\n",
                  {"line 2", "left2"}},
        UsageCase{"ClockAtMidnight",
                  {"--headless", "--keys", "good.keys", "--clock", "86400"},
                  "",
                  {"--clock"}},
        UsageCase{"ClockNotANumber",
                  {"--headless", "--keys", "good.keys", "--clock", "1e3"},
                  "",
                  {"--clock"}},
        UsageCase{"WindowOptionWhenHeadless",
                  {"--headless", "--keys", "good.keys", "--scale", "2"},
                  "",
                  {"--scale"}},
        UsageCase{"ResumeWhenHeadless",
                  {"--headless", "--keys", "good.keys", "--resume"},
                  "",
                  {"--resume"}},
        UsageCase{"NewGameAndResume", {"--new", "--resume"}, "", {"--new", "--resume"}},
        UsageCase{"RecordingResumed",
                  {"--record", "session.keys", "--resume"},
                  "",
                  {"--record starts a new game"}},
        UsageCase{
            "SaveWithoutAFile", {"--headless", "--keys", "-"}, "up save=\n", {"line 1", "save="}},
        UsageCase{"DriveThatIsNotThere",
                  {"--headless", "--keys", "good.keys", "--drive-c", "nowhere"},
                  "",
                  {"--drive-c", "nowhere"}},
        UsageCase{"DriveThatIsAGameDirectory",
                  {"--headless", "--keys", "good.keys", "--drive-c", "worlds/mine"},
                  "",
                  {"--drive-c", "is a game directory itself", "worlds"}},
        UsageCase{
            "MissingValue", {"--headless", "--keys", "good.keys", "--clock"}, "", {"--clock"}},
        UsageCase{"OptionAsAValue",
                  {"--headless", "--keys", "--clock", "5"},
                  "",
                  {"--keys needs a value"}},
        UsageCase{"OptionGivenTwice",
                  {"--headless", "--keys", "good.keys", "--clock=5", "--clock", "6"},
                  "",
                  {"--clock", "twice"}},
        UsageCase{"ValueOfAFlag", {"--headless=yes", "--keys", "good.keys"}, "", {"--headless"}},
        UsageCase{"ScaleOutOfRange", {"--scale", "17"}, "", {"--scale", "17"}},
        UsageCase{"ScaleNotANumber", {"--scale=2x"}, "", {"--scale", "2x"}},
        UsageCase{"UnknownScaling", {"--scaling", "blurry"}, "", {"--scaling", "blurry"}}),
    CaseName());

// Both spellings of an option's value, and the texts that end a run at once.
TEST(CommandLineTest, TakesAValueAfterEqualsOrAsTheNextArgument) {
  FixtureWorld world;
  world.GrassField().Write();
  std::ofstream(world.Root() / "walk.keys") << "right wait=3 right\n";
  const RunResult joined =
      RunProgram({"--headless", "--keys=walk.keys", "--clock=100",
                  "--drive-c=" + world.Drive().string(), "--dump-state=state.json"},
                 "", world.Root());
  ASSERT_EQ(joined.exitStatus, 0) << joined.Describe();
  std::ifstream file(world.Root() / "state.json");
  const nlohmann::json dump = nlohmann::json::parse(file);
  // The start clock of 100 plus wait=3; the two key presses add nothing.
  EXPECT_EQ(dump.at("clock"), 103);

  // The same keys and clock, with the value as a separate argument. Both runs use one world, so
  // equal dumps also need the first run to leave nothing behind that changes the second.
  const RunResult apart = RunHeadless(world, "right wait=3 right", {"--clock", "100"});
  ASSERT_TRUE(apart.dump) << apart.Describe();
  EXPECT_EQ(dump, *apart.dump);
}

TEST(CommandLineTest, HelpAndVersionAreWrittenToStandardOutput) {
  const RunResult help = RunProgram({"--help"});
  EXPECT_EQ(help.exitStatus, 0) << help.Describe();
  EXPECT_EQ(help.err, "");
  // Options are looked for together with their placeholder, so renaming FILE or SECONDS in the
  // help text fails here too. A new option is checked only once it is added to this list.
  for (const char* option :
       {"--headless", "--keys FILE", "--drive-c DIR", "--clock SECONDS", "--dump-state FILE",
        "--screenshot FILE", "--scale N", "--scaling MODE", "--fullscreen", "--record FILE",
        "--resume", "--new", "--version"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option << " not in:\n" << help.out;
  }
  EXPECT_EQ(RunProgram({"-h"}).out, help.out);

  const RunResult version = RunProgram({"--version"});
  EXPECT_EQ(version.exitStatus, 0) << version.Describe();
  // Only the program's name and the single line are fixed, so a new version number needs no change
  // here.
  EXPECT_TRUE(version.out.starts_with("velmor ")) << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
}

// Sets or clears environment variables for one test and puts them back.
class ScopedEnvironment {
 public:
  // The value is copied before unsetenv, which may invalidate the pointer from getenv. A variable
  // that was not set is recorded as nullopt.
  void Unset(const char* name) {
    const char* value = std::getenv(name);
    saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    unsetenv(name);
  }
  // Entries without a value are skipped, as those variables are already unset. Unsetting a name
  // twice still restores it: the first entry holds the old value and the second is nullopt.
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WindowWithoutDisplayTest, SaysSoAndPointsToHeadless) {
  ScopedEnvironment environment;
  // SDL_VIDEODRIVER goes too, since it could select a driver that needs no display, such as
  // "dummy", and the window would then open.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    environment.Unset(name);
  }
  FixtureWorld world;
  std::filesystem::create_directories(world.Drive() / "velmor");
  // Without --headless this is a valid request for a window, so the failure is status 1, not the 2
  // of an unusable command line.
  const RunResult run = RunProgram(
      {"--drive-c", world.Drive().string(), "--dump-state", "state.json"}, "", world.Root());

  // SDL's video drivers may complain on standard error first; ours is the last line.
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_NE(run.LastErrorLine().find("--headless"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(world.Root() / "state.json"));
}

}  // namespace
}  // namespace velmor::test
