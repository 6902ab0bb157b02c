// The real battle program, started by the game through a headless run: it
// draws on the game's screen, takes its keys from the same key script,
// hands the hero's value back in passback.tmp, and is ended with the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/bundled_world.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/stand_in_battle.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Processes whose current folder is `folder`: a battle program left behind
// would still stand in the game directory.
int ProcessesIn(const std::filesystem::path& folder) {
  const std::filesystem::path wanted = std::filesystem::canonical(folder);
  int found = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::error_code ignored;
    const std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", ignored);
    if (!ignored && cwd == wanted) ++found;
  }
  return found;
}

// A goblin with 50 of health and a strength of 1 (a blow of 1, none when
// the hero defends) against the hero's 30 and 200 (a blow of 20).
struct FightWorld {
  FixtureWorld world;
  FightWorld() {
    world.Tile("grass.grh", '.', kGrass);
    world.Map("frst1", FixtureWorld::FilledRows('.'));
    world.File("rndbattl.dat", "//frst1\n1\n100\nGoblin\nGB\n50\n1\n").Sprites().Write();
    PlaceRealBattle(world);
  }
};

TEST(BattleProgram, FightsWithTheScriptsKeysAndHandsBackTheHerosHealth) {
  FightWorld setup;
  // Attack (50 -> 30, hero 29), down to Defend (no blow), up to Attack
  // (30 -> 10, hero 28), Attack again, where the cursor stayed (10 -> 0:
  // won), a key to return, then one more step, too soon for a check.
  RunResult run = RunHeadless(setup.world,
                              "wait=3.1 right enter down enter shot=fight.png up enter enter "
                              "x right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(ReadWhole(setup.world.GameDir() / "passback.tmp"), " 28\r\n");
  EXPECT_FALSE(std::filesystem::exists(setup.world.GameDir() / "passback.tmp.new"));
  EXPECT_EQ(run.State()["heroStats"][0], 28);

  // The fight was drawn on the game's screen: the bottom row's hint.
  const png::IndexedImage fight = run.Shot("fight.png");
  EXPECT_TRUE(ShowsTextLine(fight, 25, "Up/Down: choose   Enter: act"));
  // Afterwards the game's palette and its map are back.
  for (int i = 0; i < 256; ++i) {
    const std::array<int, 3> entry = FixtureWorld::DefaultPaletteEntry(i);
    ASSERT_EQ(run.dump->at("palette")[i], nlohmann::json(entry)) << "entry " << i;
  }
  EXPECT_TRUE(ShowsMapAroundHero(run.Screen(), setup.world, "frst1", 6, 11));
}

TEST(BattleProgram, EndsWithTheRunWhenTheKeysRunOutMidFight) {
  FightWorld setup;
  RunResult run = RunHeadless(setup.world, "wait=3.1 right enter");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.dump->at("end"), "keys");
  EXPECT_FALSE(std::filesystem::exists(setup.world.GameDir() / "passback.tmp"));
  EXPECT_EQ(ProcessesIn(setup.world.GameDir()), 0);
}

TEST(BattleProgram, RefusesAMalformedHandOffAndWritesNothing) {
  FixtureWorld world;
  world.File("passtuff.tmp", "2\nDU\nDude\nL\n6\n288\n136\n 30\n thirty\n 200\n").Write();
  const BattleRun run = RunRealBattleIn(world.GameDir());
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("passtuff.tmp"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(world.GameDir() / "passback.tmp"));
}

TEST(BattleProgram, OnTheBundledWorldAFightHandsBackToTheMap) {
  BundledWorldCopy world;
  ASSERT_TRUE(std::filesystem::exists(world.GameDir() / "battle.exe"));
  {
    std::ofstream encounters(world.GameDir() / "rndbattl.dat", std::ios::binary);
    encounters << "//frst1\r\n1\r\n100\r\nWolf\r\nWF\r\n40\r\n1\r\n";
  }
  // Two attacks win (40 -> 20 -> 0); the wolf's one blow leaves 29.
  const std::filesystem::path dump = world.Root() / "dump.json";
  RunResult run = RunProgram({"--headless", "--keys", "-", "--drive-c", world.Drive().string(),
                              "--dump-state", dump.string()},
                             "wait=3.1 right enter enter x", world.Root());
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const nlohmann::json state = nlohmann::json::parse(std::ifstream(dump));
  EXPECT_EQ(state["end"], "keys");
  EXPECT_EQ(state["state"]["heroStats"][0], 29);
  EXPECT_EQ(state["state"]["currentMap"], "frst1");
}

}  // namespace
}  // namespace velmor::test
