// The game as `cmake --install` lays it out (installed into the build by
// the test fixture install_tree.cmake, read-only): every part in its place,
// the desktop files accepted by their validators, and the installed velmor
// playing the bundled world from the data folder, started with no world
// named, as a player who may not write to it. Nothing is written into the
// installed tree; the game's files go to the player's overlay folder. The
// files that name installed paths (the world's battle launcher, the manual
// pages) name those of this install, and the copyright file says which
// licence covers which files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bundled_world.h"
#include "tests/support/case_name.h"
#include "tests/support/folder_snapshot.h"
#include "tests/support/temp_folder.h"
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

// A tree installed by `cmake --install` into a folder of its own, as the
// fixture installs its tree (install_tree.cmake): read-only, and made
// writable again before the folder goes.
class InstalledTree {
 public:
  explicit InstalledTree(std::string_view purpose) : folder_(purpose) {
    const ToolResult run =
        RunToolProgram(VELMOR_CMAKE, {"-DBUILD_DIR=" VELMOR_BUILD_DIR,
                                      "-DINSTALL_ROOT=" + (folder_ / "root").string(), "-P",
                                      VELMOR_INSTALL_TREE_SCRIPT});
    installed_ = run.exitStatus == 0;
    EXPECT_TRUE(installed_) << run.out << run.err;
  }
  ~InstalledTree() { RunToolProgram("/bin/chmod", {"-R", "u+w", folder_.Path().string()}); }
  InstalledTree(const InstalledTree&) = delete;
  InstalledTree& operator=(const InstalledTree&) = delete;

  bool Installed() const { return installed_; }
  const fs::path& Folder() const { return folder_.Path(); }
  fs::path Prefix() const { return folder_ / "root/usr"; }
  fs::path World() const { return Prefix() / "share/velmor/drive_c/velmor"; }

 private:
  TempFolder folder_;
  bool installed_ = false;
};

// A copy of the installed world three folders below a folder that stands
// for one others can write to, where one of them has put a program of their
// own at the place the world's launcher once found the battle program from
// where it lies: the copy's battle.exe still runs the installed battle
// program, and the installed velmor-check finds the copy's battle.exe in
// order.
TEST(InstalledGame, CopiedWorldStillRunsTheInstalledBattleProgram) {
  const TempFolder shared("shared");
  const fs::path planted = shared / "libexec/velmor/battle";
  fs::create_directories(planted.parent_path());
  const fs::path mark = shared / "planted-program-ran";
  std::ofstream(planted) << "#!/bin/sh\n: > '" << mark.string() << "'\n";
  fs::permissions(planted, fs::perms::owner_all);
  const fs::path drive = shared / "a/b/c";
  fs::create_directories(drive);
  fs::copy(kInstalledWorld, drive / "velmor", fs::copy_options::recursive);
  // The copy keeps the installed world's read-only modes; its folder goes at the end.
  RunToolProgram("/bin/chmod", {"-R", "u+w", shared.Path().string()});

  const ToolResult fight = RunToolProgram(
      "/bin/sh", {"-c", "cd '" + (drive / "velmor").string() + "' && exec ./battle.exe"});
  EXPECT_FALSE(fs::exists(mark)) << "the copy's battle.exe ran " << planted;
  EXPECT_EQ(fight.exitStatus, 2) << fight.err;
  EXPECT_NE(fight.err.find("battle: passtuff.tmp"), std::string::npos) << fight.err;

  const ToolResult check =
      RunToolProgram((kPrefix / "bin/velmor-check").string(), {drive.string(), "--json"});
  const nlohmann::json report = nlohmann::json::parse(check.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << check.out << check.err;
  for (const nlohmann::json& finding : report["findings"]) {
    EXPECT_NE(finding["file"], "battle.exe") << finding.dump();
  }
}

std::string Decompressed(const fs::path& file) {
  return RunToolProgram("/bin/gzip", {"-dc", file.string()}).out;
}

// Every absolute path a manual page names is one of the install it came
// with: a page made for another prefix (the one the build was configured
// with, say, while the .deb installs to /usr) sends the reader elsewhere.
TEST(InstalledGame, ManualPagesNameTheInstalledPaths) {
  const std::regex absolutePath(R"((^|[\s(])(/[^\s),]+))");
  for (const char* page : {"man6/velmor.6.gz", "man1/velmor-tools.1.gz"}) {
    const std::string text = Decompressed(kPrefix / "share/man" / page);
    ASSERT_FALSE(text.empty()) << page;
    int named = 0;
    for (std::sregex_iterator match(text.begin(), text.end(), absolutePath), end; match != end;
         ++match) {
      std::string path = (*match)[2];
      while (path.back() == '.') path.pop_back();
      EXPECT_EQ(path.rfind(kPrefix.string() + "/", 0), 0u) << page << " names " << path;
      EXPECT_TRUE(fs::exists(path)) << page << " names " << path;
      ++named;
    }
    EXPECT_GT(named, 0) << page;
  }
}

// A machine-readable Debian copyright file: paragraphs of fields, a field's
// further lines indented.
using Dep5Paragraph = std::map<std::string, std::string>;

std::vector<Dep5Paragraph> ReadDep5(const std::string& text) {
  std::vector<Dep5Paragraph> paragraphs(1);
  std::istringstream lines(text);
  std::string field;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else if (line[0] == ' ') {
      paragraphs.back()[field] += "\n" + (line == " ." ? "" : line.substr(1));
    } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
      field = line.substr(0, colon);
      paragraphs.back()[field] = line.substr(colon + 1 + (line.size() > colon + 1));
    }
  }
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

// Whether `path` matches a pattern of a Files field: `*` any text, `/`
// included, `?` one character.
bool MatchesFilesPattern(const std::string& pattern, const std::string& path) {
  std::string expression;
  for (const char c : pattern) {
    if (c == '*') {
      expression += ".*";
    } else if (c == '?') {
      expression += '.';
    } else {
      if (std::string("\\^$.|+()[]{}").find(c) != std::string::npos) expression += '\\';
      expression += c;
    }
  }
  return std::regex_match(path, std::regex(expression));
}

// The licence of a source file, by the last Files paragraph that matches it.
std::optional<std::string> LicenceOf(const std::vector<Dep5Paragraph>& copyright,
                                     const std::string& path) {
  std::optional<std::string> licence;
  for (const Dep5Paragraph& paragraph : copyright) {
    if (!paragraph.count("Files")) continue;
    std::istringstream patterns(paragraph.at("Files"));
    for (std::string pattern; patterns >> pattern;) {
      if (MatchesFilesPattern(pattern, path)) licence = paragraph.at("License");
    }
  }
  return licence;
}

// The files of the source tree: not the build trees beside it, what git
// keeps, or the packages a test fetched.
std::vector<std::string> SourceFiles() {
  std::vector<std::string> files;
  const fs::path top = VELMOR_SOURCE_DIR;
  for (auto entry = fs::recursive_directory_iterator(top);
       entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string name = entry->path().filename().string();
    const bool leftOut = (entry.depth() == 0 && (name.rfind("build", 0) == 0 || name[0] == '.')) ||
                         name == "node_modules";
    if (entry->is_directory() && leftOut) {
      entry.disable_recursion_pending();
    } else if (entry->is_regular_file()) {
      files.push_back(fs::relative(entry->path(), top).string());
    }
  }
  return files;
}

// The code is under the MIT (Expat) licence, the bundled world's maps,
// pictures and texts, and the pictures made of them, under CC BY 4.0; the
// copyright file installed with the game says so for every file, with each
// licence's text as the repository holds it.
TEST(InstalledGame, CopyrightFileSaysWhichLicenceCoversEachFile) {
  const std::vector<Dep5Paragraph> copyright =
      ReadDep5(ReadWhole(kPrefix / "share/doc/velmor/copyright"));
  ASSERT_FALSE(copyright.empty());
  EXPECT_EQ(copyright.front().count("Format"), 1u);

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"game/shell/game_state.h", "Expat"},       {"packaging/battle_launcher.sh.in", "Expat"},
      {"tests/support/fixture_world.h", "Expat"}, {"world/portal.dat", "CC-BY-4.0"},
      {"world/art/chars/ashdn.png", "CC-BY-4.0"}, {"docs/screenshots/map-3x.png", "CC-BY-4.0"},
  };
  for (const auto& [path, licence] : cases) EXPECT_EQ(LicenceOf(copyright, path), licence) << path;

  // No paragraph is about files that are not there.
  const std::vector<std::string> files = SourceFiles();
  for (const Dep5Paragraph& paragraph : copyright) {
    if (!paragraph.count("Files")) continue;
    std::istringstream patterns(paragraph.at("Files"));
    for (std::string pattern; patterns >> pattern;) {
      EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& file) {
        return MatchesFilesPattern(pattern, file);
      })) << pattern;
    }
  }

  const std::map<std::string, fs::path> texts = {
      {"Expat", fs::path(VELMOR_SOURCE_DIR) / "LICENSE"},
      {"CC-BY-4.0", fs::path(VELMOR_SOURCE_DIR) / "world/LICENSE"}};
  for (const auto& [name, file] : texts) {
    const std::string heading = name + "\n";
    const auto paragraph =
        std::find_if(copyright.begin(), copyright.end(), [&heading](const Dep5Paragraph& p) {
          return !p.count("Files") && p.count("License") && p.at("License").rfind(heading, 0) == 0;
        });
    ASSERT_NE(paragraph, copyright.end()) << name;
    const std::string text = paragraph->at("License").substr(name.size() + 1);
    EXPECT_GT(text.size(), 500u) << name;
    EXPECT_NE(ReadWhole(file).find(text), std::string::npos) << name;
  }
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

// The first folder on the way to `folder` (itself included) that other users
// may not enter, if any.
std::optional<fs::path> FolderOthersCannotEnter(const fs::path& folder) {
  for (fs::path step = folder;; step = step.parent_path()) {
    struct stat status {};
    if (stat(step.c_str(), &status) != 0 || (status.st_mode & S_IXOTH) == 0) return step;
    if (step == step.root_path()) return std::nullopt;
  }
}

// The folder on the way to the tree that keeps `player` out: only another
// user can be kept out, by a folder only its owner may enter.
std::optional<fs::path> ClosedToThePlayer(const InstalledTree& tree, const PlayerCase& player) {
  if (!player.asNobody) return std::nullopt;
  return FolderOthersCannotEnter(tree.Folder().parent_path());
}

void PrintTo(const PlayerCase& c, std::ostream* out) { *out << c.name; }

class InstalledPlayer : public ::testing::TestWithParam<PlayerCase> {};

// Each player plays a tree installed for the case into a folder of its own
// that every user can reach: a build in a folder only its owner may enter
// (a fresh clone in a private temporary folder, or root's home) is out of
// the other user's reach.
TEST_P(InstalledPlayer, PlaysTheBundledWorldWithItsFilesInTheOverlay) {
  const bool root = geteuid() == 0;
  if (GetParam().asNobody && !root) GTEST_SKIP() << "only root can run the game as another user";
  const InstalledTree tree(std::string("player-") + GetParam().name);
  ASSERT_TRUE(tree.Installed());
  if (const auto closed = ClosedToThePlayer(tree, GetParam())) {
    GTEST_SKIP() << "the temporary folder lies in " << *closed << ", which others cannot enter";
  }
  const fs::path folder = tree.Folder();
  fs::create_directories(folder / "home");
  std::ofstream(folder / "keys.txt") << kWalk;
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder / "home", fs::perms::all);
  const fs::path prefix = tree.Prefix();

  // The same walk on a copy of the build's own world, for comparison (a
  // copy: the players run side by side, and a drive serves one run at a time).
  const BundledWorldCopy copy;
  const ToolResult built = RunToolProgram(
      VELMOR_PROGRAM, {"--headless", "--keys", (folder / "keys.txt").string(), "--drive-c",
                       copy.Drive().string(), "--dump-state", (folder / "built.json").string()});
  ASSERT_EQ(built.exitStatus, 0) << built.err;

  const FolderSnapshot before = SnapshotOf(prefix);
  std::vector<std::string> command;
  if (GetParam().asNobody) {
    command = {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
               std::string("--regid=") + kNobody, "--clear-groups", "--"};
  }
  const fs::path home = folder / "home";
  command.insert(
      command.end(),
      {"/usr/bin/env", "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
       (prefix / "games/velmor").string(), "--headless", "--keys", (folder / "keys.txt").string(),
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
  EXPECT_EQ(SnapshotOf(prefix), before);
  const fs::path overlay =
      home / "data/velmor/overlay" / fs::canonical(tree.World()).relative_path();
  EXPECT_EQ(ReadWhole(overlay / "tile.lst"), ReadWhole(copy.GameDir() / "tile.lst"));
  EXPECT_EQ(fs::file_size(overlay / "tmpshot2.grh"), 7u + 64000u);
}

INSTANTIATE_TEST_SUITE_P(Players, InstalledPlayer,
                         ::testing::Values(PlayerCase{"owner", false}, PlayerCase{"nobody", true}),
                         CaseName());

struct HomelessCase {
  const char* name;
  PlayerCase player;
  // The player's HOME, a folder beneath a plain file of the test's folder
  // that no one can make; none: neither HOME nor XDG_DATA_HOME is set.
  bool homeBeneathAFile;
  const char* toldWhy;  // what the one line says
};

void PrintTo(const HomelessCase& c, std::ostream* out) { *out << c.name; }

class HomelessPlayer : public ::testing::TestWithParam<HomelessCase> {};

// With no overlay folder to be had, the run says why in one line and
// writes nothing, even as root, who could.
TEST_P(HomelessPlayer, IsToldWhyAndTheInstalledWorldStaysAsItIs) {
  const HomelessCase& c = GetParam();
  if (c.player.asNobody && geteuid() != 0) {
    GTEST_SKIP() << "only root can run the game as another user";
  }
  // A tree of its own where the other user can reach it, as for the
  // players above.
  const InstalledTree tree(std::string("homeless-") + c.name);
  ASSERT_TRUE(tree.Installed());
  if (const auto closed = ClosedToThePlayer(tree, c.player)) {
    GTEST_SKIP() << "the temporary folder lies in " << *closed << ", which others cannot enter";
  }
  const fs::path folder = tree.Folder();
  std::ofstream(folder / "keys.txt") << kWalk;
  std::ofstream(folder / "plain");
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const fs::path prefix = tree.Prefix();

  const FolderSnapshot before = SnapshotOf(prefix);
  std::vector<std::string> command = {"/usr/bin/env", "-u", "HOME", "-u", "XDG_DATA_HOME"};
  if (c.homeBeneathAFile) command.push_back("HOME=" + (folder / "plain/home").string());
  if (c.player.asNobody) {
    command.insert(command.begin(), {"/usr/bin/setpriv", std::string("--reuid=") + kNobody,
                                     std::string("--regid=") + kNobody, "--clear-groups", "--"});
  }
  command.insert(command.end(), {(prefix / "games/velmor").string(), "--headless", "--keys",
                                 (folder / "keys.txt").string()});
  const std::string program = command.front();
  command.erase(command.begin());
  const ToolResult run = RunToolProgram(program, command);

  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find(c.toldWhy), std::string::npos) << run.err;
  EXPECT_EQ(SnapshotOf(prefix), before);
}

constexpr PlayerCase kOwner{"owner", false};
constexpr PlayerCase kNobodyPlayer{"nobody", true};
constexpr const char* kNoHome = "neither XDG_DATA_HOME nor HOME";
constexpr const char* kCannotBeMade = "/plain/home/.local/share/velmor/overlay, cannot be made";

INSTANTIATE_TEST_SUITE_P(Players, HomelessPlayer,
                         ::testing::Values(HomelessCase{"owner", kOwner, false, kNoHome},
                                           HomelessCase{"nobody", kNobodyPlayer, false, kNoHome},
                                           HomelessCase{"ownerWithAHomeNoOneCanMake", kOwner, true,
                                                        kCannotBeMade},
                                           HomelessCase{"nobodyWithAHomeNoOneCanMake",
                                                        kNobodyPlayer, true, kCannotBeMade}),
                         CaseName());

}  // namespace
}  // namespace velmor::test
