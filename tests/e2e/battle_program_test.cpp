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

// A goblin with a strength of 1 (a blow of 1, 3 when it gathers itself,
// nothing when the hero defends) against the hero's 30 and 200 (a blow of 5
// to 7 at level 1).
constexpr const char* kGoblinOf10 = "//frst1\n1\n100\nGoblin\nGB\n10\n1\n";
constexpr const char* kGoblinOf50 = "//frst1\n1\n100\nGoblin\nGB\n50\n1\n";

struct FightWorld {
  FixtureWorld world;
  explicit FightWorld(const char* encounters = kGoblinOf10, std::string record = "") {
    world.GrassField(kGrass).File("rndbattl.dat", encounters);
    if (!record.empty()) world.RawFile("hero.rec", record);
    world.Write();
    PlaceRealBattle(world);
  }
  std::string Record() const { return ReadWhole(world.GameDir() / "hero.rec"); }
};

// The value of "key N" in a hero record.
int RecordField(const std::string& record, const std::string& key) {
  const std::size_t at = record.find("\n" + key + " ");
  if (at == std::string::npos) return -1;
  return std::stoi(record.substr(at + key.size() + 2));
}

// One fight against the goblin of 10: Attack twice wins it, a key returns.
constexpr const char* kOneFight = "wait=3.1 right enter enter x ";

TEST(BattleProgram, FightsWithTheScriptsKeysAndHandsBackTheHerosHealth) {
  FightWorld setup;
  // Attack (10 -> 5 at most), down to Defend (no blow gets through), up to
  // Attack, where the hero's second blow ends it; a key to return, then one
  // more step, too soon for a check.
  RunResult run =
      RunHeadless(setup.world, "wait=3.1 right enter down enter shot=fight.png up enter x right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const std::string passback = ReadWhole(setup.world.GameDir() / "passback.tmp");
  // Only the goblin's first blow got through: a gathered one would have met
  // the hero's guard.
  EXPECT_EQ(passback, " 29\r\n");
  EXPECT_FALSE(std::filesystem::exists(setup.world.GameDir() / "passback.tmp.new"));
  EXPECT_EQ(run.State()["heroStats"][0], std::stoi(passback));
  // The record knows the health handed back and the goblin's experience.
  EXPECT_EQ(RecordField(setup.Record(), "health"), std::stoi(passback));
  EXPECT_EQ(RecordField(setup.Record(), "experience"), 5 + 2);

  // A world without the look of its own is fought plainly: host font, hint
  // on the bottom row.
  const png::IndexedImage fight = run.Shot("fight.png");
  EXPECT_TRUE(ShowsTextLine(fight, 25, "Up/Down: choose   Enter: act"));
  // Its paper, frame and ink (entries 0, 1, 15) are colours of its own; it
  // reads the rest of the world's colour table back and leaves it as it was.
  ASSERT_EQ(fight.palette.size(), 256u);
  for (int i = 2; i < 256; ++i) {
    if (i == 15) continue;
    const std::array<int, 3> entry = FixtureWorld::DefaultPaletteEntry(i);
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(fight.palette[i][c], png::SixBitTo8(static_cast<std::uint8_t>(entry[c])))
          << "entry " << i;
    }
  }
  // Afterwards the game's palette and its map are back.
  for (int i = 0; i < 256; ++i) {
    const std::array<int, 3> entry = FixtureWorld::DefaultPaletteEntry(i);
    ASSERT_EQ(run.dump->at("palette")[i], nlohmann::json(entry)) << "entry " << i;
  }
  EXPECT_TRUE(ShowsMapAroundHero(run.Screen(), setup.world, "frst1", 6, 11));
}

// A goblin whose first blow fells the hero, wherever he stands.
constexpr const char* kFellingGoblin = "//frst1\n1\n100\nGoblin\nGB\n50\n200\n";

TEST(BattleProgram, AfterALostFightTheNextMonsterLeavesTheHeroAloneForAWhile) {
  FightWorld setup(kFellingGoblin);
  // Lost at once; three seconds later an encounter is no fight, and forty
  // seconds on the next one is fought again.
  RunResult run = RunHeadless(setup.world,
                              "wait=3.1 right enter x wait=3.1 right shot=spared.png "
                              "wait=40 right shot=fought.png");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  // The run ends in the last fight, the health of the lost one still held.
  EXPECT_EQ(run.State()["heroStats"][0], 10);
  EXPECT_EQ(run.State()["heroCol"], 12);
  EXPECT_TRUE(ShowsMapAroundHero(run.Shot("spared.png"), setup.world, "frst1", 6, 11));
  EXPECT_FALSE(ShowsTextLine(run.Shot("spared.png"), 25, "Up/Down: choose   Enter: act"));
  // The record is the lost fight's: he rests on from its end.
  EXPECT_EQ(RecordField(setup.Record(), "health"), 10);
  EXPECT_TRUE(ShowsTextLine(run.Shot("fought.png"), 25, "Up/Down: choose   Enter: act"));
}

TEST(BattleProgram, TheSameKeysAndClockGiveTheSameFight) {
  // Long enough for the dice to matter: the goblin of 50 takes eight blows or so.
  const std::string keys = "wait=3.1 right " + RepeatKey("enter", 12) + "shot=fight.png";
  FightWorld first(kGoblinOf50), second(kGoblinOf50);
  RunResult one = RunHeadless(first.world, keys);
  RunResult two = RunHeadless(second.world, keys);
  ASSERT_EQ(one.exitStatus, 0) << one.Describe();
  ASSERT_EQ(two.exitStatus, 0) << two.Describe();
  EXPECT_EQ(one.Shot("fight.png").pixels, two.Shot("fight.png").pixels);
  EXPECT_EQ(ReadWhole(first.world.GameDir() / "passback.tmp"),
            ReadWhole(second.world.GameDir() / "passback.tmp"));
}

TEST(BattleProgram, TheRecordCarriesTheHeroOnAndANewGameStartsItAfresh) {
  FightWorld setup;
  RunResult run = RunHeadless(setup.world, std::string(kOneFight) + kOneFight);
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  // Two goblins of 7 experience each.
  EXPECT_EQ(RecordField(setup.Record(), "experience"), 14);
  EXPECT_EQ(RecordField(setup.Record(), "health"), run.State()["heroStats"][0].get<int>());

  // The next game starts with the hero's first values again: so does the record.
  RunResult again = RunHeadless(setup.world, kOneFight);
  ASSERT_EQ(again.exitStatus, 0) << again.Describe();
  EXPECT_EQ(RecordField(setup.Record(), "experience"), 7);
  EXPECT_EQ(RecordField(setup.Record(), "level"), 1);
}

TEST(BattleProgram, ARecordCutShortIsStartedAfreshAndWrittenWhole) {
  FightWorld setup(kGoblinOf10, "velmor hero record\r\ngame 1\r\nhealth 30\r\nlevel 9\r\nexper");
  RunResult run = RunHeadless(setup.world, kOneFight);
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const std::string record = setup.Record();
  EXPECT_EQ(RecordField(record, "level"), 1);
  EXPECT_EQ(RecordField(record, "experience"), 7);
  EXPECT_EQ(record.substr(record.size() - 5), "end\r\n");
  EXPECT_FALSE(std::filesystem::exists(setup.world.GameDir() / "hero.rec.new"));
}

TEST(BattleProgram, EndsWithTheRunWhenTheKeysRunOutMidFight) {
  FightWorld setup(kGoblinOf50);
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

// The battle program reads every hand-off the game can write: a monster
// whose name fills a line of 70,000 characters is fought, and its answer
// handed back.
TEST(BattleProgram, FightsAMonsterOfANameLongerThanAnyScreen) {
  const std::string name(70000, 'G');
  const std::string encounters = "//frst1\n1\n100\n" + name + "\nGB\n10\n1\n";
  FightWorld setup(encounters.c_str());
  RunResult run = RunHeadless(setup.world, kOneFight);
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.dump->at("error"), nullptr);
  const std::string answer = ReadWhole(setup.world.GameDir() / "passback.tmp");
  ASSERT_FALSE(answer.empty());
  EXPECT_EQ(run.dump->at("state")["heroStats"][0], std::stoi(answer));
}

// What the game cannot write, a hand-off larger than a file of the game
// holds, the battle program refuses in one line that says so.
TEST(BattleProgram, RefusesAHandOffLargerThanAFileOfTheGameInOneLine) {
  FixtureWorld world;
  world.Write();
  const std::filesystem::path handOff = world.GameDir() / "passtuff.tmp";
  { std::ofstream(handOff, std::ios::binary) << "2\r\n"; }
  std::filesystem::resize_file(handOff, 64u * 1024 * 1024 + 1);
  const BattleRun run = RunRealBattleIn(world.GameDir());
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.err,
            "battle: passtuff.tmp is not a hand-off file: it holds 67108865 bytes, more than the "
            "67108864 a file of the game may hold\n");
  EXPECT_FALSE(std::filesystem::exists(world.GameDir() / "passback.tmp"));
}

// The bundled world's fight, in its own look, and the same world without
// its battle pictures, which fights plainly.
// What stands before the wolf's section is passed over as the game passes it.
struct BundledFight {
  BundledWorldCopy world;
  RunResult run;
  explicit BundledFight(bool withBattleArt, const std::string& beforeTheWolf = "") {
    {
      std::ofstream encounters(world.GameDir() / "rndbattl.dat", std::ios::binary);
      encounters << DosText(beforeTheWolf)
                 << "//frst1\r\n1\r\n100\r\nGrey Wolf\r\nGW\r\n10\r\n1\r\n";
    }
    if (!withBattleArt) std::filesystem::remove_all(world.GameDir() / "battle");
    const std::filesystem::path dump = world.Root() / "dump.json";
    run = RunProgram({"--headless", "--keys", "-", "--drive-c", world.Drive().string(),
                      "--dump-state", dump.string()},
                     "wait=3.1 right shot=fight.png enter enter shot=won.png x", world.Root());
    run.dump = nlohmann::json::parse(std::ifstream(dump));
  }
  png::IndexedImage Fight() const { return png::ReadIndexedPng(world.Root() / "fight.png"); }
  png::IndexedImage Won() const { return png::ReadIndexedPng(world.Root() / "won.png"); }
};

// Whether row `row` of `image` stands on the screen at (x, y).
bool ShowsRow(const png::IndexedImage& screen, const png::IndexedImage& image, int x, int y,
              int row) {
  for (int column = 0; column < image.width; ++column) {
    if (screen.pixels[static_cast<std::size_t>((y + row) * 320 + x + column)] !=
        image.pixels[static_cast<std::size_t>(row * image.width + column)]) {
      return false;
    }
  }
  return true;
}

TEST(BattleProgram, OnTheBundledWorldAFightIsDrawnInTheWorldsLookAndHandsBack) {
  BundledFight fight(true);
  ASSERT_EQ(fight.run.exitStatus, 0) << fight.run.Describe();
  const nlohmann::json& state = fight.run.dump->at("state");
  EXPECT_EQ(fight.run.dump->at("end"), "keys");
  // The wolf's first blow of 1; the hero's second blow ends the fight.
  EXPECT_EQ(state["heroStats"][0], 29);
  EXPECT_EQ(state["currentMap"], "frst1");

  const png::IndexedImage screen = fight.Fight();
  const std::filesystem::path game = fight.world.GameDir();
  // The wood's backdrop, the menu frame where the game's main menu stands,
  // and the dialogue box under the fighters.
  EXPECT_TRUE(ShowsRow(screen, ReadGrhImage(game / "battle" / "frst.grh"), 0, 0, 124));
  EXPECT_TRUE(ShowsRow(screen, ReadGrhImage(game / "menutop.grh"), 0, 0, 0));
  EXPECT_TRUE(ShowsRow(screen, ReadGrhImage(game / "diagbox.grh"), 0, 130, 0));
  EXPECT_TRUE(ShowsRow(screen, ReadGrhImage(game / "diagbox.grh"), 0, 130, 61));
  // Menu lines in the world's lettering: the A of Attack at the third cell.
  const png::IndexedImage a = ReadGrhImage(game / "font00" / "A.grh");
  for (int row = 0; row < a.height; ++row) EXPECT_TRUE(ShowsRow(screen, a, 7 + 16, 3, row));
  // The palette is the world's own throughout.
  EXPECT_FALSE(ShowsTextLine(screen, 25, "Up/Down: choose   Enter: act"));
}

TEST(BattleProgram, ABeatenMonsterIsShownBeatenNotAtNoHealth) {
  BundledFight fight(true);
  ASSERT_EQ(fight.run.exitStatus, 0) << fight.run.Describe();
  const std::filesystem::path game = fight.world.GameDir();
  const png::IndexedImage before = fight.Fight();
  const png::IndexedImage after = fight.Won();
  // The wolf's picture (twice its size, on the line y = 118 around x = 240)
  // stood on the backdrop while it fought; beaten, the backdrop shows there.
  const png::IndexedImage backdrop = ReadGrhImage(game / "battle" / "frst.grh");
  const auto standsOnBackdrop = [&](const png::IndexedImage& screen) {
    for (int y = 118 - 64; y < 118; ++y) {
      for (int x = 240 - 32; x < 240 + 32; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * 320 + x);
        if (screen.pixels[at] != backdrop.pixels[at]) return false;
      }
    }
    return true;
  };
  EXPECT_FALSE(standsOnBackdrop(before));
  EXPECT_TRUE(standsOnBackdrop(after));
  // The panel's second line, in the world's lettering, says so.
  const std::string said = "Beaten";
  for (std::size_t i = 0; i < said.size(); ++i) {
    const std::string glyph = said[i] >= 'a' ? std::string(1, said[i]) + "_" : said.substr(i, 1);
    const png::IndexedImage letter = ReadGrhImage(game / "font00" / (glyph + ".grh"));
    for (int row = 0; row < letter.height; ++row) {
      EXPECT_TRUE(ShowsRow(after, letter, 224 + 7 + 8 * static_cast<int>(i), 11, row))
          << said[i] << " row " << row;
    }
  }
}

// The backdrop is that of the region the fight is on, whatever the lines
// before the map's section hold: free text starting with //, or another
// map's section that the game would stop on, or whose pick runs on into the
// wolf's section.
class BattleBackdrop : public ::testing::TestWithParam<const char*> {};

TEST_P(BattleBackdrop, IsTheWoodsAfterLinesTheGamePassesOver) {
  BundledFight fight(true, GetParam());
  ASSERT_EQ(fight.run.exitStatus, 0) << fight.run.Describe();
  const png::IndexedImage screen = fight.Fight();
  EXPECT_TRUE(
      ShowsRow(screen, ReadGrhImage(fight.world.GameDir() / "battle" / "frst.grh"), 0, 0, 124));
}

INSTANTIATE_TEST_SUITE_P(Tables, BattleBackdrop,
                         ::testing::Values("// wood\n", "//mud2\n1E39\n10\nRat\nRT\n5\n7\n",
                                           "//mud2\n3\n10\nRat\nRT\n5\n7\n"));

TEST(BattleProgram, ABundledWorldWithoutItsBattlePicturesStillFightsPlainly) {
  BundledFight fight(false);
  ASSERT_EQ(fight.run.exitStatus, 0) << fight.run.Describe();
  const nlohmann::json& state = fight.run.dump->at("state");
  EXPECT_EQ(state["heroStats"][0], 29);
  EXPECT_TRUE(ShowsTextLine(fight.Fight(), 25, "Up/Down: choose   Enter: act"));
}

}  // namespace
}  // namespace velmor::test
