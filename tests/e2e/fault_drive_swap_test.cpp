// The drive folder is moved away while the game runs and a link to another
// world is put in its place. The game keeps to the folder it holds: every
// fight still starts the held world's battle.exe, in the held folder, and
// the other world's program never runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_battle.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Shell text for a word in single quotes.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

TEST(DriveSwap, AFolderSwappedForALinkNeverStartsTheOtherWorldsProgram) {
  FixtureWorld held;
  held.GrassField().AlwaysMeets("Goblin", "GB", 20, 1).Write();
  FixtureWorld other;
  other.GrassField().AlwaysMeets("Goblin", "GB", 20, 1).Write();
  const fs::path runs = held.Root() / "runs.log";
  const fs::path moved = held.Root() / "moved";
  { std::ofstream(held.GameDir() / "neighbour.txt") << "held"; }
  { std::ofstream(other.GameDir() / "neighbour.txt") << "other"; }

  // The held world's first fight swaps the drive for a link to the other
  // world; each of its fights notes the neighbour it finds beside itself
  // through the name it was started by (as the installed world's launcher
  // finds its program), and answers.
  ScriptedBattle heldBattle(
      held, "cat \"${0%/*}/neighbour.txt\" >> " + Quoted(runs) + "\necho >> " + Quoted(runs) +
                "\nif [ ! -e " + Quoted(moved) + " ]; then mv " + Quoted(held.Drive()) + " " +
                Quoted(moved) + " && ln -s " + Quoted(other.Drive()) + " " + Quoted(held.Drive()) +
                "; fi\nprintf ' 12\\r\\n' > passback.tmp");
  ScriptedBattle otherBattle(
      other, "echo other-program >> " + Quoted(runs) + "\nprintf ' 1\\r\\n' > passback.tmp");

  const RunResult run = RunHeadless(held, "wait=3.1 right wait=3.1 right");
  ASSERT_TRUE(fs::is_symlink(held.Drive())) << run.Describe();
  EXPECT_EQ(ReadWhole(runs), "held\nheld\n") << run.Describe();
  ASSERT_TRUE(run.dump) << run.Describe();
  EXPECT_EQ(run.State()["heroStats"][0], 12) << run.Describe();
  // Its answers were written in the held folder, now moved away.
  EXPECT_EQ(ReadWhole(moved / "velmor" / "passback.tmp"), " 12\r\n");
  EXPECT_FALSE(fs::exists(other.GameDir() / "passback.tmp"));
}

}  // namespace
}  // namespace velmor::test
