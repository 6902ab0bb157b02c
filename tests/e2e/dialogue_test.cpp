// Dialogue boxes: pages of six lines with a key wait after each, the last
// one included, the box drawn on every page, label lines matched whole, and
// the map drawn again at the end.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/fixture_world.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_check.h"
#include "tests/support/ui_fixture.h"

namespace velmor::test {
namespace {

constexpr std::uint8_t kGrass = 10;

// The main menu's "Equip" shows the section NotProgrammed: "m down enter".
const char* const kOpenNotice = "m down enter ";

RunResult ShowNotice(FixtureWorld& world, const std::string& speech, const std::string& keys) {
  world.GrassField(kGrass);
  AddMenuAndDialogueArt(world);
  world.File("speech.dat", speech);
  world.Write();
  return RunHeadless(world, kOpenNotice + keys);
}

bool ShowsBox(const png::IndexedImage& screen) {
  return PixelAt(screen, 0, kBoxTop) == kBoxEdgeColour;
}

TEST(Dialogue, SevenLinesMakeTwoPagesEachWaitingForAKey) {
  FixtureWorld world;
  RunResult run = ShowNotice(
      world, SpeechSection("NotProgrammed", "a\nbb\nccc\ndddd\neeeee\nffffff\nggggggg\n"),
      "shot=page1.png x shot=page2.png x shot=after.png right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage page1 = run.Shot("page1.png");
  EXPECT_TRUE(ShowsBox(page1));
  const char* const lines[] = {" a", " bb", " ccc", " dddd", " eeeee", " ffffff"};
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(ShowsTextLine(page1, 18 + i, lines[i]));

  // The box drawn again covers the first page; the seventh line on row 18.
  const png::IndexedImage page2 = run.Shot("page2.png");
  EXPECT_TRUE(ShowsTextLine(page2, 18, " ggggggg"));
  EXPECT_TRUE(ShowsTextLine(page2, 19, ""));

  // Afterwards the screen is cleared and the map drawn again; the pass then
  // draws the hero and the status line.
  const png::IndexedImage after = run.Shot("after.png");
  EXPECT_TRUE(ShowsMapAroundHero(after, world, "frst1", 6, 9));
  EXPECT_EQ(PixelAt(after, 0, 199), 0);
  EXPECT_EQ(run.State()["heroCol"], 10);  // the key after the second page moved him
}

TEST(Dialogue, SixLinesEndWithAnEmptyBoxThatWaitsToo) {
  FixtureWorld world;
  RunResult run = ShowNotice(world, SpeechSection("NotProgrammed", "1\n2\n3\n4\n5\n6\n"),
                             "x shot=empty.png x right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage empty = run.Shot("empty.png");
  EXPECT_TRUE(ShowsBox(empty));
  for (int row = 18; row <= 23; ++row) EXPECT_TRUE(ShowsTextLine(empty, row, "")) << row;
  EXPECT_EQ(run.State()["heroCol"], 10);
}

TEST(Dialogue, LabelLinesMatchWholeAndInAnyLetterCase) {
  FixtureWorld world;
  // The first line with a trailing blank is no label line; the section of
  // the second is shown, and another section's label inside it is text.
  RunResult run = ShowNotice(world,
                             "free text\n" + SpeechSection("NotProgrammed ", "wrong\n") +
                                 SpeechSection("NOTPROGRAMMED", "right one\n/// \n//ConfirmQuit\n"),
                             "shot=page.png x right");
  ASSERT_EQ(run.exitStatus, 0) << run.Describe();
  const png::IndexedImage page = run.Shot("page.png");
  EXPECT_TRUE(ShowsTextLine(page, 18, " right one"));
  EXPECT_TRUE(ShowsTextLine(page, 19, " /// "));
  EXPECT_TRUE(ShowsTextLine(page, 20, " //ConfirmQuit"));
}

TEST(Dialogue, AMissingLabelStopsWithInputPastEndOfFile) {
  FixtureWorld world;
  RunResult run = ShowNotice(world, SpeechSection("Other", "text\n"), "x");
  EXPECT_EQ(run.exitStatus, 1) << run.Describe();
  EXPECT_EQ((*run.dump)["end"], "error");
  EXPECT_EQ(run.LastErrorLine(), "Input past end of file");
  // The box had been drawn when the read failed.
  EXPECT_TRUE(ShowsBox(run.Screen()));
}

}  // namespace
}  // namespace velmor::test
