// The main menu: its frame, lines and cursor, the keys that move the cursor
// and the ones that do not, the screen put back afterwards, and the quit
// question.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;

// An open field with the menu art and the two labels the main menu passes.
void BuildWorld(FixtureWorld& world) {
  world.GrassField(kGrass);
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", SpeechSection("NotProgrammed", "Later\n") +
                               SpeechSection("ConfirmQuit", "Really quit?\n"));
  world.Write();
}

// The main menu stands at (0, 0): its cursor for row r at (7, 8r - 5).
bool CursorOnRow(const png::IndexedImage& screen, int row) {
  return PixelAt(screen, 7, 8 * row - 5) == GlyphColour('>');
}

TEST(MainMenu, DrawsItsFrameAndFiveEntriesWithTheCursorOnItems) {
  FixtureWorld world;
  BuildWorld(world);
  RunResult run = RunHeadless(world, "m shot=menu.png");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage menu = run.Shot("menu.png");

  EXPECT_EQ(PixelAt(menu, 79, 0), kMenuTopColour);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(PixelAt(menu, 79, 7 * i), kMenuMidColour) << i;
  EXPECT_EQ(PixelAt(menu, 79, 42), kMenuBottomColour);
  EXPECT_EQ(PixelAt(menu, 80, 0), kGrass);  // the frame is no wider than its pieces

  const char* const entries[] = {"Items", "Equip", "Save", "Load", "Quit"};
  for (int row = 1; row <= 5; ++row) {
    const std::string line = std::string("  ") + entries[row - 1];
    for (std::size_t k = 0; k < line.size(); ++k) {
      const int x = 7 + 8 * static_cast<int>(k);
      const char shown = (row == 1 && k == 0) ? '>' : line[k];
      EXPECT_EQ(PixelAt(menu, x, 8 * row - 5), GlyphColour(shown))
          << "row " << row << ", character " << k;
    }
  }
  EXPECT_EQ(run.State()["menuItems"][0], "Items");
  EXPECT_EQ(run.State()["menuItems"][4], "Quit");
  EXPECT_EQ(run.State()["menuChoice"], 1);
}

struct CursorKeys {
  const char* name;
  std::string keys;  // pressed in the open main menu
  int row;           // where the cursor stands afterwards
};

void PrintTo(const CursorKeys& c, std::ostream* out) { *out << c.name; }

class MenuCursor : public ::testing::TestWithParam<CursorKeys> {};

TEST_P(MenuCursor, MovesOnlyWithUpAndDownAndStopsAtTheEnds) {
  FixtureWorld world;
  BuildWorld(world);
  RunResult run = RunHeadless(world, "m " + GetParam().keys + " shot=menu.png");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage menu = run.Shot("menu.png");
  for (int row = 1; row <= 5; ++row) {
    EXPECT_EQ(CursorOnRow(menu, row), row == GetParam().row) << "row " << row;
  }
  EXPECT_EQ(run.State()["menuChoice"], GetParam().row);
  // The keys went to the menu, not to the hero.
  EXPECT_EQ(run.State()["heroRow"], 6);
  EXPECT_EQ(run.State()["heroCol"], 9);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuCursor,
    ::testing::Values(CursorKeys{"UpOnTheFirstRow", "up up", 1}, CursorKeys{"Down", "down", 2},
                      CursorKeys{"DownPastTheLastRow", "down down down down down down", 5},
                      CursorKeys{"DownThenUp", "down down up", 2},
                      CursorKeys{"EscapeLettersAndSideArrows", "down esc x m left right space", 2}),
    CaseName());

TEST(MainMenu, LeavesTheScreenExactlyAsItWas) {
  FixtureWorld world;
  BuildWorld(world);
  // "Items" with an empty inventory: a list without a cursor that vanishes at
  // once, and nothing to use; the pass then draws the hero where he was.
  RunResult run = RunHeadless(world, "right shot=before.png m enter shot=after.png");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage before = run.Shot("before.png");
  const png::IndexedImage after = run.Shot("after.png");
  EXPECT_EQ(before.pixels, after.pixels);
  EXPECT_EQ(run.State()["menuChoice"], 1);
  // The scratch copy of the screen stays behind: header and frame buffer.
  EXPECT_EQ(std::filesystem::file_size(world.GameDir() / "tmpshot2.grh"), 7u + 64000u);
}

TEST(MainMenu, EquipSaveAndLoadShowTheNoticeAndGoOn) {
  FixtureWorld world;
  BuildWorld(world);
  RunResult run = RunHeadless(world, "m down enter shot=notice.png x right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ(PixelAt(run.Shot("notice.png"), 0, kBoxTop), kBoxEdgeColour);
  EXPECT_TRUE(ShowsTextLine(run.Shot("notice.png"), 18, " Later"));
  EXPECT_EQ(run.State()["heroCol"], 10);  // the key after the notice moved the hero
}

TEST(QuitQuestion, NoGoesBackToTheGame) {
  FixtureWorld world;
  BuildWorld(world);
  RunResult run =
      RunHeadless(world, "m up down down down down enter x shot=question.png down enter right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "keys");
  // The yes/no menu at (30, 30), its cursor on "Yes" at first.
  const png::IndexedImage question = run.Shot("question.png");
  EXPECT_EQ(PixelAt(question, 30, 30), kMenuTopColour);
  EXPECT_EQ(PixelAt(question, 37, 33), GlyphColour('>'));
  EXPECT_EQ(PixelAt(question, 53, 33), GlyphColour('Y'));
  EXPECT_EQ(PixelAt(question, 53, 41), GlyphColour('N'));
  EXPECT_EQ(run.State()["menuChoice"], 2);
  EXPECT_EQ(run.State()["heroCol"], 10);
}

TEST(QuitQuestion, YesEndsTheProgramBeforeThePassDrawsAnything) {
  FixtureWorld world;
  BuildWorld(world);
  RunResult run = RunHeadless(world, "m down down down down enter x enter right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "program");
  EXPECT_EQ(run.State()["menuChoice"], 1);
  // The dialogue redrew the map; the yes/no menu put that screen back; no
  // hero and no status line were drawn over it.
  EXPECT_TRUE(ShowsMap(run.Screen(), world, "frst1"));
}

}  // namespace
}  // namespace velmor::test
