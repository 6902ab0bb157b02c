// The game as `cmake --install` lays it out (installed into the build by
// the test fixture install_tree.cmake, read-only): every part in its place,
// the desktop files accepted by their validators, and the installed velmor
// playing the bundled world from the data folder, started with no world
// named, as a player who may not write to it. Nothing is written into the
// installed tree; the game's files go to the player's overlay folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/bundled_world.h"
#include "tests/support/case_name.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

const fs::path kPrefix = fs::path(VELMOR_INSTALL_ROOT) / "usr";
const fs::path kInstalledWorld = kPrefix / "share/velmor/drive_c/velmor";
constexpr const char* kAppId = "org.velmor.velmor";
// The unprivileged user the installed game is run as when the tests run as
// root.
constexpr const char* kNobody = "65534";

std::string ReadWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool IsExecutable(const fs::path& file) {
  struct stat status {};
  return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & S_IXOTH) != 0;
}

TEST(InstalledGame, LaysOutEveryPart) {
  const std::vector<std::string> programs = {"games/velmor",
                                             "bin/velmor-png2grh",
                                             "bin/velmor-grh2png",
                                             "bin/velmor-check",
                                             "bin/velmor-map-picture",
                                             "bin/velmor-palette",
                                             "bin/velmor-tiled",
                                             "bin/velmor-build-world",
                                             "libexec/velmor/velmor-window",
                                             "libexec/velmor/battle",
                                             "share/velmor/drive_c/velmor/battle.exe"};
  for (const std::string& program : programs) {
    EXPECT_TRUE(IsExecutable(kPrefix / program)) << program;
  }
  const std::vector<std::string> files = {std::string("share/applications/") + kAppId + ".desktop",
                                          std::string("share/metainfo/") + kAppId + ".metainfo.xml",
                                          "share/man/man6/velmor.6.gz",
                                          "share/man/man1/velmor-tools.1.gz",
                                          "share/doc/velmor/copyright",
                                          "share/velmor/drive_c/velmor/portal.dat",
                                          "share/velmor/drive_c/velmor/tiles/chars/ashdn.grh"};
  for (const std::string& file : files) {
    EXPECT_TRUE(fs::is_regular_file(kPrefix / file)) << file;
  }
  // Every tool's name leads to the tools' manual page.
  for (const char* tool : {"velmor-check", "velmor-tiled", "velmor-build-world"}) {
    const fs::path page = kPrefix / "share/man/man1" / (std::string(tool) + ".1.gz");
    EXPECT_TRUE(fs::is_symlink(page) && fs::exists(page)) << page;
  }
}

// The width and height an RGBA PNG states in its header.
std::pair<int, int> PngSize(const fs::path& file) {
  const std::string bytes = ReadWhole(file);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto number = [&bytes](std::size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  return {number(16), number(20)};
}

TEST(InstalledGame, HasAnIconAtEveryUsualSize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const fs::path icon =
        kPrefix / "share/icons/hicolor" / folder / "apps" / (std::string(kAppId) + ".png");
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }
}

struct ValidatorCase {
  const char* program;
  std::vector<std::string> arguments;  // before the file
  std::string file;                    // below the prefix
};

TEST(InstalledGame, DesktopFilesPassTheirValidators) {
  const std::vector<ValidatorCase> cases = {
      {"desktop-file-validate", {}, std::string("share/applications/") + kAppId + ".desktop"},
      {"appstreamcli",
       {"validate", "--no-net"},
       std::string("share/metainfo/") + kAppId + ".metainfo.xml"},
  };
  for (const ValidatorCase& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back((kPrefix / c.file).string());
    const ToolResult run = RunToolProgram(std::string("/usr/bin/") + c.program, arguments);
    EXPECT_EQ(run.exitStatus, 0) << c.program << "\n" << run.out << run.err;
  }
}

TEST(InstalledGame, TilesKeepTheDatesThatNumberThem) {
  const fs::path built = fs::path(VELMOR_BUILD_DIR) / "drive_c/velmor/tiles";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(built)) {
    if (!entry.is_regular_file()) continue;
    const fs::path installed = kInstalledWorld / "tiles" / entry.path().filename();
    EXPECT_EQ(fs::last_write_time(installed), entry.last_write_time()) << installed;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The installed world's battle.exe hands the fight to the installed battle
// program, which, not started by a game, says so about its hand-off file.
TEST(InstalledGame, BattleLauncherStartsTheInstalledBattleProgram) {
  const fs::path folder = fs::path(VELMOR_INSTALL_ROOT) / ".." / "battle-launch";
  fs::create_directories(folder);
  const ToolResult run =
      RunToolProgram("/bin/sh", {"-c", "cd '" + folder.string() + "' && exec '" +
                                           (kInstalledWorld / "battle.exe").string() + "'"});
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  EXPECT_NE(run.err.find("battle: passtuff.tmp"), std::string::npos) << run.err;
}

struct PlayerCase {
  const char* name;
  bool asNobody;  // only when the tests run as root
};

// Walks from the cottage into the marsh and opens the menu: the tile
// listing and the screen under the menu must both be written.
constexpr const char* kWalk = "up up up down down down down down down down down down m";

nlohmann::json Dump(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

void PrintTo(const PlayerCase& c, std::ostream* out) { *out << c.name; }

class InstalledPlayer : public ::testing::TestWithParam<PlayerCase> {};

TEST_P(InstalledPlayer, PlaysTheBundledWorldWithItsFilesInTheOverlay) {
  const bool root = geteuid() == 0;
  if (GetParam().asNobody && !root) GTEST_SKIP() << "only root can run the game as another user";
  const fs::path folder =
      fs::path(VELMOR_INSTALL_ROOT) / ".." / (std::string("player-") + GetParam().name);
  fs::remove_all(folder);
  fs::create_directories(folder / "home");
  std::ofstream(folder / "keys.txt") << kWalk;
  fs::permissions(folder, fs::perms::all);
  fs::permissions(folder / "home", fs::perms::all);

  // The same walk on a copy of the build's own world, for comparison (a
  // copy: the players run side by side, and a drive serves one run at a time).
  const BundledWorldCopy copy;
  const ToolResult built = RunToolProgram(
      VELMOR_PROGRAM, {"--headless", "--keys", (folder / "keys.txt").string(), "--drive-c",
                       copy.Drive().string(), "--dump-state", (folder / "built.json").string()});
  ASSERT_EQ(built.exitStatus, 0) << built.err;

  const FolderSnapshot before = SnapshotOf(kPrefix);
  std::vector<std::string> command;
  if (GetParam().asNobody) {
    command = {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
               std::string("--regid=") + kNobody, "--clear-groups", "--"};
  }
  const fs::path home = folder / "home";
  command.insert(
      command.end(),
      {"/usr/bin/env", "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
       (kPrefix / "games/velmor").string(), "--headless", "--keys", (folder / "keys.txt").string(),
       "--dump-state", (home / "installed.json").string()});
  const std::string program = command.front();
  command.erase(command.begin());
  const ToolResult run = RunToolProgram(program, command);
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  const nlohmann::json installed = Dump(home / "installed.json");
  const nlohmann::json expected = Dump(folder / "built.json");
  ASSERT_TRUE(installed.is_object());
  EXPECT_EQ(installed["end"], "keys");
  EXPECT_EQ(installed["state"], expected["state"]);
  EXPECT_EQ(SnapshotOf(kPrefix), before);
  const fs::path overlay =
      home / "data/velmor/overlay" / fs::canonical(kInstalledWorld).relative_path();
  EXPECT_EQ(ReadWhole(overlay / "tile.lst"), ReadWhole(copy.GameDir() / "tile.lst"));
  EXPECT_EQ(fs::file_size(overlay / "tmpshot2.grh"), 7u + 64000u);
}

INSTANTIATE_TEST_SUITE_P(Players, InstalledPlayer,
                         ::testing::Values(PlayerCase{"owner", false}, PlayerCase{"nobody", true}),
                         CaseName());

}  // namespace
}  // namespace velmor::test
