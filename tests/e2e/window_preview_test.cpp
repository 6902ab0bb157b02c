// A world maker's live preview in the real window: an edit of a tile's
// source, built by velmor-build-world --watch, shows at once in the running
// window where the hero stands, and an open menu is left for it; F8 reloads
// a game directory changed by hand, also out of a dialogue.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

// --scale 2: a window of 640x480 with the picture filling it.
constexpr ExpectedPicture kScaleTwo{640, 480, 2, 0, 0};
const std::string kBuilder = std::string(VELMOR_TOOLS_DIR) + "/velmor-build-world";

// The bundled world's sources in `folder`, built into `drive`.
void BuildBundledWorld(const fs::path& folder, const fs::path& drive) {
  fs::copy(VELMOR_WORLD_SOURCES, folder, fs::copy_options::recursive);
  const ToolResult built = RunToolProgram(kBuilder, {folder.string(), drive.string()});
  if (built.exitStatus != 0) throw std::runtime_error("the world did not build: " + built.err);
}

class WindowPreview : public WithVirtualDisplay<testing::Test> {
 protected:
  ::testing::AssertionResult Shows(const png::IndexedImage& screen, const fs::path& folder,
                                   std::vector<std::string> stepsBefore = {}) {
    return ShowsPicture(Display(), screen, kScaleTwo, folder, std::move(stepsBefore));
  }

  std::vector<std::string> Window(const fs::path& drive) {
    return {"--scale", "2", "--scaling", "nearest", "--new", "--drive-c", drive.string()};
  }
};

TEST_F(WindowPreview, AWatchedBuildShowsTheEditedTileWhereTheHeroStandsLeavingTheMenu) {
  const TempFolder root("preview");
  const fs::path sources = root.Path() / "src";
  const fs::path drive = root.Path() / "c";
  BuildBundledWorld(sources, drive);
  // The same world with its grass drawn as bog, built apart: what the
  // window must come to show.
  const fs::path edited = root.Path() / "edited";
  const fs::path editedDrive = root.Path() / "edited-c";
  fs::copy(VELMOR_WORLD_SOURCES, edited, fs::copy_options::recursive);
  fs::copy_file(edited / "art" / "bog.png", edited / "art" / "grass.png",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(RunToolProgram(kBuilder, {edited.string(), editedDrive.string()}).exitStatus, 0);
  const png::IndexedImage before = HeadlessScreen(drive, root.Path(), "right right ");
  const png::IndexedImage after = HeadlessScreen(editedDrive, root.Path(), "right right ");
  const png::IndexedImage onwards = HeadlessScreen(editedDrive, root.Path(), "right right down ");
  ASSERT_NE(before.pixels, after.pixels);

  WindowRun run(Display(), Window(drive));
  ASSERT_TRUE(Shows(before, root.Path(), {"key:Right", "key:Right"}));
  ASSERT_EQ(Drive(Display(), {"key:m"}), "");
  const ToolInBackground watcher(kBuilder, {sources.string(), drive.string(), "--watch"},
                                 root.Path() / "watch.log");
  fs::copy_file(edited / "art" / "grass.png", sources / "art" / "grass.png",
                fs::copy_options::overwrite_existing);
  EXPECT_TRUE(Shows(after, root.Path())) << FileText(root.Path() / "watch.log");
  // The game goes on from there, in the new world.
  EXPECT_TRUE(Shows(onwards, root.Path(), {"key:Down"}));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Reloaded the world at frst1"), std::string::npos) << run.Err();
}

// Grass drawn with the bog's picture, its date (its number) kept.
void DrawGrassAsBog(const fs::path& drive) {
  const fs::path tiles = drive / "velmor" / "tiles";
  const fs::file_time_type date = fs::last_write_time(tiles / "grass.grh");
  fs::copy_file(tiles / "bog.grh", tiles / "grass.grh", fs::copy_options::overwrite_existing);
  fs::last_write_time(tiles / "grass.grh", date);
}

TEST_F(WindowPreview, F8ReloadsAGameDirectoryChangedByHandAlsoFromADialogue) {
  const TempFolder root("preview");
  const fs::path drive = root.Path() / "c";
  const fs::path editedDrive = root.Path() / "edited-c";
  BuildBundledWorld(root.Path() / "src", drive);
  ASSERT_EQ(
      RunToolProgram(kBuilder, {(root.Path() / "src").string(), editedDrive.string()}).exitStatus,
      0);
  DrawGrassAsBog(editedDrive);
  const png::IndexedImage walked = HeadlessScreen(drive, root.Path(), "down ");
  const png::IndexedImage reloaded = HeadlessScreen(editedDrive, root.Path(), "down ");
  ASSERT_NE(reloaded.pixels, walked.pixels);

  WindowRun run(Display(), Window(drive));
  ASSERT_TRUE(Shows(walked, root.Path(), {"key:Down"}));
  DrawGrassAsBog(drive);
  // The menu's second entry opens a box of text; F8 leaves it.
  EXPECT_TRUE(Shows(reloaded, root.Path(), {"key:m", "key:Down", "key:Return", "key:F8"}));
  ASSERT_EQ(Drive(Display(), {"key:Escape"}), "");
  ASSERT_EQ(run.Wait(), 0) << run.Err();
  EXPECT_NE(run.Err().find("velmor: Reloaded the world at frst1"), std::string::npos) << run.Err();
}

}  // namespace
}  // namespace velmor::test
