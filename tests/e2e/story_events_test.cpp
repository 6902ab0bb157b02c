// Enter in front of the story's cells: the dialogue of each event, the cell
// numbers printed, the axe taken once, the passage of maze1 opened from
// maze3, and map names compared exactly.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/shell/letter_case.h"
#include "game/story/story_places.h"
#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/story_world.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;

const char* const kLabels[] = {"CantPassYet", "DeadGuysBook", "AguaSign", "UndergroundLake",
                               "GotAxe",      "Scram1",       "Scram2",   "Scram3",
                               "Scram4",      "CHOP"};

// Each label's one line, of a length of its own, so a screen shot tells
// which section was shown.
std::string LineOf(int index) {
  return std::string(kLabels[index]) + " " + std::string(index + 1, 'x');
}

int LabelIndex(const std::string& label) {
  for (int i = 0; i < 10; ++i) {
    if (label == kLabels[i]) return i;
  }
  return -1;
}

// frst1, an open field; the step up from the start cell goes through a
// portal to `map`, placed by `directive` next to the cell of an event.
void BuildWorld(FixtureWorld& world, const std::string& map, const std::string& directive,
                const std::string& fileName = "") {
  world.Tile("grass.grh", '.', kGrass);
  // Up to tile 68, which ug3 draws where the axe lies.
  for (int n = 2; n <= 68; ++n) {
    world.Tile("t" + std::to_string(n) + ".grh", static_cast<char>('0' + n),
               static_cast<std::uint8_t>(n));
  }
  world.Map("frst1", FixtureWorld::FilledRows('.'));
  world.Map(fileName.empty() ? map : fileName, FixtureWorld::FilledRows('.'));
  world.Sprites();
  AddMenuAndDialogueArt(world);
  std::string speech;
  for (int i = 0; i < 10; ++i) speech += SpeechSection(kLabels[i], LineOf(i) + "\n");
  world.File("speech.dat", speech);
  const std::string target = fileName.empty() ? map : fileName;
  world.Portals("//frst1\n5\n9\n" + map + "\n" + directive + "\n\\\\\n//" + target + "\n\\\\\n");
  world.Write();
}

struct StoryCell {
  const char* name;
  const StoryPlace* place;  // the event's cell
  int facing;               // the hero's, next to it
  const char* label;
};

void PrintTo(const StoryCell& c, std::ostream* out) { *out << c.name; }

class StoryEvent : public ::testing::TestWithParam<StoryCell> {};

TEST_P(StoryEvent, ShowsItsDialogueInFrontOfItsCell) {
  const StoryCell& cell = GetParam();
  FixtureWorld world;
  BuildWorld(world, cell.place->map, MoveToFacing(*cell.place, cell.facing));
  RunResult run = RunHeadless(world, "up enter shot=page.png x");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage page = run.Shot("page.png");
  EXPECT_EQ(PixelAt(page, 0, kBoxTop), kBoxEdgeColour);
  EXPECT_TRUE(ShowsTextLine(page, 18, " " + LineOf(LabelIndex(cell.label))));
  EXPECT_EQ(run.State()["currentMap"], cell.place->map);
}

INSTANTIATE_TEST_SUITE_P(
    Events, StoryEvent,
    ::testing::Values(StoryCell{"Frst2Obstacle", &kFrst2Obstacle, 3, "CantPassYet"},
                      StoryCell{"Maze3Book", &kDeadGuysBook, 1, "DeadGuysBook"},
                      StoryCell{"Mud1Sign", &kAguaSign, 4, "AguaSign"},
                      StoryCell{"Mud2Obstacle", &kMud2Obstacle, 2, "CantPassYet"},
                      StoryCell{"Mud3Lake", &kLake, 2, "UndergroundLake"},
                      StoryCell{"Ug3Axe", &kAxePlace, 4, "GotAxe"},
                      StoryCell{"Hdt1topSign1", &kHermitSigns[0], 1, "Scram1"},
                      StoryCell{"Hdt1topSign2", &kHermitSigns[1], 1, "Scram2"},
                      StoryCell{"Hdt1topSign3", &kHermitSigns[2], 1, "Scram3"},
                      StoryCell{"Hdt1topSign4", &kHermitSigns[3], 1, "Scram4"}),
    CaseName());

TEST(StoryEvents, EnterWithoutAnEventPrintsTheTwoCellNumbersOnly) {
  FixtureWorld world;
  BuildWorld(world, "mud1", "MOVETO09033");  // beside the sign, facing down
  RunResult run = RunHeadless(world, "up enter");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  // Cell 183 (row 9, column 3), facing cell 203.
  EXPECT_TRUE(ShowsTextLine(run.Screen(), 2, " 183  203 "));
  EXPECT_NE(PixelAt(run.Screen(), 0, kBoxTop), kBoxEdgeColour);
}

TEST(StoryEvents, NamesDifferingInLetterCaseMatchNoEvent) {
  FixtureWorld world;
  // The portal names the map in capitals; its file is found all the same.
  BuildWorld(world, "MUD1", MoveToFacing(kAguaSign, 4), "mud1");
  RunResult run = RunHeadless(world, "up enter");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.State()["currentMap"], "MUD1");
  EXPECT_NE(PixelAt(run.Screen(), 0, kBoxTop), kBoxEdgeColour);
  EXPECT_TRUE(ShowsTextLine(run.Screen(), 2, " 183  182 "));
}

std::vector<std::string> Slots(const nlohmann::json& table, int first, int last) {
  std::vector<std::string> slots;
  for (int s = first; s <= last; ++s) slots.push_back(table[s - 1]);
  return slots;
}

TEST(StoryEvents, AnyEnterOnMaze3OpensThePassageOfMaze1EvenFacingOffTheMap) {
  FixtureWorld world;
  BuildWorld(world, "maze3", "MOVETO00051");  // top row, facing up
  world.File("walk.dat", "frst1,0,0\nold,1,1\n");
  world.Write();
  RunResult run = RunHeadless(world, "up enter");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const StoryPlace& passage = kMazePassage;
  EXPECT_EQ(
      Slots(run.State()["passOverrides"], 1, 7),
      (std::vector<std::string>{"frst1", "0", "0", UpperCase(passage.map),
                                std::to_string(passage.row), std::to_string(passage.column), ""}));
  EXPECT_TRUE(ShowsTextLine(run.Screen(), 2, " 5  0 "));
}

TEST(StoryEvents, TheAxeIsTakenOnce) {
  FixtureWorld world;
  BuildWorld(world, kAxePlace.map, MoveToFacing(kAxePlace, 4));
  RunResult run = RunHeadless(world, "up enter x enter shot=second.png");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(run.State()["flagUg3"], "1");
  EXPECT_EQ(Slots(run.State()["inventory"], 1, 3), (std::vector<std::string>{"Axe", "Axe", ""}));
  // The second Enter shows no box: it would still be waiting for its key.
  EXPECT_NE(PixelAt(run.Shot("second.png"), 0, kBoxTop), kBoxEdgeColour);
}

}  // namespace
}  // namespace velmor::test
