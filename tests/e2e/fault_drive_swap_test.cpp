// The drive folder is moved away while the game runs and a link to another
// world is put in its place. The game keeps to the folder it holds: every
// fight still starts the held world's battle.exe, a "#!" script or an ELF
// binary, in the held folder, and the other world's program never runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_battle.h"
#include "tests/support/stand_in_battle.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shell text for a word in single quotes.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct SwapCase {
  const char* name;
  // Whether the held world's battle.exe puts the real battle program (an
  // ELF binary) in its own place after the swap; else it stays a script.
  bool becomesTheRealProgram;
  const char* keys;
  const char* runsNoted;  // what the held world's script noted, fight by fight
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class DriveSwap : public ::testing::TestWithParam<SwapCase> {};

TEST_P(DriveSwap, AFolderSwappedForALinkNeverStartsTheOtherWorldsProgram) {
  const SwapCase& c = GetParam();
  // A goblin the hero's first blow fells: Enter wins the real fight unhurt.
  FixtureWorld held;
  held.GrassField().AlwaysMeets("Goblin", "GB", 1, 1).Write();
  FixtureWorld other;
  other.GrassField().AlwaysMeets("Goblin", "GB", 1, 1).Write();
  const fs::path runs = held.Root() / "runs.log";
  const fs::path moved = held.Root() / "moved";
  { std::ofstream(held.GameDir() / "neighbour.txt") << "held"; }
  { std::ofstream(other.GameDir() / "neighbour.txt") << "other"; }

  // The held world's first fight swaps the drive for a link to the other
  // world. Each of its fights notes the neighbour it finds beside itself
  // through the name it was started by (as the installed world's launcher
  // finds its program), and answers.
  std::string script = "cat \"${0%/*}/neighbour.txt\" >> " + Quoted(runs) + "\necho >> " +
                       Quoted(runs) + "\nif [ ! -e " + Quoted(moved) + " ]; then\n  mv " +
                       Quoted(held.Drive()) + " " + Quoted(moved) + " && ln -s " +
                       Quoted(other.Drive()) + " " + Quoted(held.Drive()) + "\n";
  if (c.becomesTheRealProgram) {
    script += "  cp " + Quoted(RealBattleProgram()) + " battle.new && mv battle.new battle.exe\n";
  }
  script += "fi\nprintf ' 25\\r\\n' > passback.tmp";
  ScriptedBattle heldBattle(held, script);
  ScriptedBattle otherBattle(
      other, "echo other-program >> " + Quoted(runs) + "\nprintf ' 1\\r\\n' > passback.tmp");

  const RunResult run = RunHeadless(held, c.keys);
  ASSERT_TRUE(fs::is_symlink(held.Drive())) << run.Describe();
  EXPECT_EQ(ReadWhole(runs), c.runsNoted) << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.State()["heroStats"][0], 25) << run.Describe();
  // The answers were written in the held folder, now moved away.
  EXPECT_EQ(ReadWhole(moved / "velmor" / "passback.tmp"), " 25\r\n");
  EXPECT_FALSE(fs::exists(other.GameDir() / "passback.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DriveSwap,
    ::testing::Values(SwapCase{"a_script", false, "wait=3.1 right wait=3.1 right", "held\nheld\n"},
                      SwapCase{"a_binary", true, "wait=3.1 right wait=3.1 right enter x",
                               "held\n"}),
    CaseName());

}  // namespace
}  // namespace velmor::test
