// The whole story of the bundled world, played headless from the first step
// by the key script walkthrough.keys: every map, every sign, the axe, both
// cuts, both openings and the passage of the maze. The script holds no
// wait= token, so the virtual clock never moves: no encounter check after
// the first can fall due, and no battle interrupts the walk.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/shell/letter_case.h"
#include "game/story/story_places.h"
#include "tests/support/bundled_world.h"
#include "tests/support/program_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(__FILE__).parent_path() / "walkthrough.keys";

std::vector<std::string> Texts(const nlohmann::json& table) {
  return table.get<std::vector<std::string>>();
}

// Whether the image's pixels stand on the screen at (x, y), rows `fromRow`
// to `toRow` of the image only.
bool ShowsImageRows(const png::IndexedImage& screen, const png::IndexedImage& image, int x, int y,
                    int fromRow, int toRow) {
  for (int row = fromRow; row <= toRow; ++row) {
    for (int column = 0; column < image.width; ++column) {
      if (screen.pixels[static_cast<std::size_t>((y + row) * 320 + x + column)] !=
          image.pixels[static_cast<std::size_t>(row * image.width + column)]) {
        return false;
      }
    }
  }
  return true;
}

bool ShowsImage(const png::IndexedImage& screen, const png::IndexedImage& image, int x, int y) {
  return ShowsImageRows(screen, image, x, y, 0, image.height - 1);
}

class Walkthrough : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world_ = new BundledWorldCopy;
    std::ifstream script(kScript);
    const std::string keys{std::istreambuf_iterator<char>(script),
                           std::istreambuf_iterator<char>()};
    ASSERT_FALSE(keys.empty()) << kScript << " is missing";
    run_ = new RunResult(
        RunProgram({"--headless", "--keys", "-", "--drive-c", world_->Drive().string(),
                    "--dump-state", (world_->Root() / "dump.json").string(), "--screenshot",
                    (world_->Root() / "screen.png").string()},
                   keys, world_->Root()));
    if (fs::exists(world_->Root() / "dump.json")) {
      run_->dump = nlohmann::json::parse(std::ifstream(world_->Root() / "dump.json"));
    }
  }
  static void TearDownTestSuite() {
    delete run_;
    delete world_;
  }

  const fs::path& Game() const {
    static const fs::path game = world_->GameDir();
    return game;
  }
  png::IndexedImage Shot(const std::string& name) const { return run_->Shot(name); }

  static BundledWorldCopy* world_;
  static RunResult* run_;
};

BundledWorldCopy* Walkthrough::world_ = nullptr;
RunResult* Walkthrough::run_ = nullptr;

TEST_F(Walkthrough, EndsAtTheOldLakeWithTheWholeStoryDone) {
  ASSERT_EQ(run_->exitStatus, 0) << run_->Describe();
  ASSERT_TRUE(run_->dump) << run_->Describe();
  EXPECT_EQ(run_->dump->at("end"), "program");
  const nlohmann::json& state = run_->State();

  EXPECT_EQ(state["flagUg3"], "1");
  EXPECT_EQ(state["flagFrst2"], "1");
  EXPECT_EQ(state["flagMud2"], "1");

  // One axe, taken once; nothing else was ever given.
  const std::vector<std::string> inventory = Texts(state["inventory"]);
  EXPECT_EQ(inventory[0], "Axe");
  EXPECT_EQ(inventory[1], "Axe");
  EXPECT_EQ(inventory[2], "");

  // Slot 1 to 3 are the world's own hedge gap; 4 to 12 the story's triples,
  // the passage of maze1 named in capitals.
  std::vector<std::string> expected(12);
  auto triple = [&](const StoryPlace& place, const std::string& map) {
    const auto at = static_cast<std::size_t>(place.overrideSlot - 1);
    expected[at] = map;
    expected[at + 1] = std::to_string(place.row);
    expected[at + 2] = std::to_string(place.column);
  };
  expected[0] = "frst1";
  expected[1] = "7";
  expected[2] = "7";
  triple(kMazePassage, UpperCase(kMazePassage.map));
  triple(kFrst2Obstacle, kFrst2Obstacle.map);
  triple(kMud2Obstacle, kMud2Obstacle.map);
  const std::vector<std::string> overrides = Texts(state["passOverrides"]);
  EXPECT_EQ(std::vector<std::string>(overrides.begin(), overrides.begin() + 12), expected);

  // On the shore east of the lake, facing it.
  EXPECT_EQ(state["currentMap"], "mud3");
  EXPECT_EQ(state["heroRow"], 5);
  EXPECT_EQ(state["heroCol"], 14);
  EXPECT_EQ(state["facing"], 2);
}

TEST_F(Walkthrough, TheSignOfAguaMarshShowsItsTextInTheBox) {
  ASSERT_TRUE(run_->dump) << run_->Describe();
  const png::IndexedImage shot = Shot("walk_dialogue.png");
  const png::IndexedImage box = ReadGrhImage(Game() / "diagbox.grh");
  ASSERT_EQ(box.width, 320);
  // The frame above and below the text rows is the box image itself ...
  EXPECT_TRUE(ShowsImageRows(shot, box, 0, 130, 0, 5));
  EXPECT_TRUE(ShowsImageRows(shot, box, 0, 130, 54, box.height - 1));
  // ... and the first line, "        AGUA MARSH", is printed in white
  // from text column 10 on (pixel 72) of text row 18 (pixel 136).
  int white = 0;
  for (int y = 136; y < 144; ++y) {
    for (int x = 72; x < 72 + 8 * 10; ++x) {
      if (shot.pixels[static_cast<std::size_t>(y * 320 + x)] == 15) ++white;
    }
  }
  EXPECT_GT(white, 20);
}

TEST_F(Walkthrough, TheMainMenuShowsItsFrameEntriesAndCursor) {
  ASSERT_TRUE(run_->dump) << run_->Describe();
  const png::IndexedImage shot = Shot("walk_menu.png");
  // The lines are drawn over the frame; its outer edge stays as drawn.
  EXPECT_TRUE(ShowsImageRows(shot, ReadGrhImage(Game() / "menutop.grh"), 0, 0, 0, 2));
  const png::IndexedImage bottom = ReadGrhImage(Game() / "menubtm.grh");
  EXPECT_TRUE(ShowsImageRows(shot, bottom, 0, 42, 3, bottom.height - 1));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "cursor.grh"), 7, 3));
  // "Items" on line 1 and "Quit" on line 5, each after two blanks.
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "I.grh"), 23, 3));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "t_.grh"), 31, 3));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "Q.grh"), 23, 35));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "space.grh"), 7, 35));
}

TEST_F(Walkthrough, TheItemListOffersTheAxe) {
  ASSERT_TRUE(run_->dump) << run_->Describe();
  const png::IndexedImage shot = Shot("walk_items.png");
  EXPECT_TRUE(ShowsImageRows(shot, ReadGrhImage(Game() / "menutop.grh"), 20, 20, 0, 2));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "cursor.grh"), 27, 23));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "A.grh"), 43, 23));
  EXPECT_TRUE(ShowsImage(shot, ReadGrhImage(Game() / "font00" / "x_.grh"), 51, 23));
}

TEST_F(Walkthrough, MapScreensAreTheMapsAsTheirFilesDrawThem) {
  ASSERT_TRUE(run_->dump) << run_->Describe();
  const std::vector<std::string> tileNames = Texts(run_->State()["tileNames"]);
  const fs::path sprites = Game() / "tiles" / "chars";

  // Back out of the cottage, in front of its door at (4,9), facing down.
  png::IndexedImage start = DrawnMap(Game(), "frst1", tileNames);
  DrawSpriteFile(start, sprites / "ashdn.grh", 9 * 16, 4 * 16);
  EXPECT_EQ(ScreenDifference(Shot("walk_start.png"), start, 8), "");

  // The last screen: mud3 with the hero on (5,14) facing the lake.
  png::IndexedImage end = DrawnMap(Game(), "mud3", tileNames);
  DrawSpriteFile(end, sprites / "ashrt.grh", 14 * 16, 5 * 16);
  EXPECT_EQ(ScreenDifference(Shot("walk_end.png"), end, 8), "");
}

}  // namespace
}  // namespace velmor::test
