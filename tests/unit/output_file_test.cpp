// Files written for the user (screen shots, the state dump, the tools'
// output): whole or not at all, only over a regular file, and never through
// a name someone else put beside the target.

#include "output/output_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "output/whole_file.h"
#include "tests/support/case_name.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

class OutputFile : public ::testing::Test {
 protected:
  static std::string Text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void Put(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The message of the failure, or "" when the write went through.
  static std::string FailureOf(const fs::path& path, std::string_view bytes) {
    try {
      output::WriteWholeFile(path, bytes);
    } catch (const output::OutputFileError& error) {
      return error.what();
    }
    return "";
  }

  const TempFolder temporary_{"output"};
  const fs::path& folder_ = temporary_.Path();
};

struct NotAFileCase {
  const char* name;
  // Puts something at `target`; `outside` is a file beside it that holds
  // "outside" and must keep it.
  std::function<bool(const fs::path& target, const fs::path& outside)> plant;
  fs::file_type left;  // what stands at the target afterwards
};

void PrintTo(const NotAFileCase& c, std::ostream* out) { *out << c.name; }

class RefusedTarget : public OutputFile, public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(RefusedTarget, IsLeftAsItIsWithAOneLineMessage) {
  const fs::path target = folder_ / "out.png";
  const fs::path outside = folder_ / "outside.txt";
  Put(outside, "outside");
  if (!GetParam().plant(target, outside)) GTEST_SKIP() << "cannot make it here";

  const std::string message = FailureOf(target, "new bytes");
  EXPECT_NE(message.find(target.string()), std::string::npos) << message;
  EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  EXPECT_EQ(fs::symlink_status(target).type(), GetParam().left);
  EXPECT_EQ(Text(outside), "outside");
  // Nothing of the write is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++entries;
  EXPECT_EQ(entries, 2);
}

INSTANTIATE_TEST_SUITE_P(
    OutputFile, RefusedTarget,
    ::testing::Values(NotAFileCase{"LinkToAFile",
                                   [](const fs::path& target, const fs::path& outside) {
                                     fs::create_symlink(outside, target);
                                     return true;
                                   },
                                   fs::file_type::symlink},
                      NotAFileCase{"DanglingLink",
                                   [](const fs::path& target, const fs::path&) {
                                     fs::create_symlink("nowhere", target);
                                     return true;
                                   },
                                   fs::file_type::symlink},
                      NotAFileCase{"Folder",
                                   [](const fs::path& target, const fs::path&) {
                                     return fs::create_directory(target);
                                   },
                                   fs::file_type::directory},
                      NotAFileCase{"Pipe",
                                   [](const fs::path& target, const fs::path&) {
                                     return mkfifo(target.c_str(), 0644) == 0;
                                   },
                                   fs::file_type::fifo},
                      // The null device's numbers: writing to it would lose nothing, so the
                      // test harms nothing even where the write went through.
                      NotAFileCase{"Device",
                                   [](const fs::path& target, const fs::path&) {
                                     return mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) ==
                                            0;
                                   },
                                   fs::file_type::character}),
    CaseName());

// Links at every scratch name the next writes of this process would take.
TEST_F(OutputFile, ALinkPlantedUnderAScratchNameIsNotFollowed) {
  const fs::path target = folder_ / "out.png";
  const fs::path outside = folder_ / "outside.txt";
  Put(outside, "outside");
  for (unsigned number = 1; number <= 100; ++number) {
    fs::create_symlink(outside, folder_ / output::ScratchFileName(getpid(), number));
  }
  EXPECT_EQ(FailureOf(target, "picture"), "");
  EXPECT_EQ(Text(target), "picture");
  EXPECT_EQ(Text(outside), "outside");
}

// A pid no process has: that of a child that has ended and been waited for.
pid_t PidOfAnEndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

// What a write killed midway left (a save of a snapshot above all) is
// removed by the next write into the folder; nothing else is.
TEST_F(OutputFile, AWriteRemovesTheScratchFilesOfKilledWritesBesideIt) {
  const pid_t gone = PidOfAnEndedProcess();
  const std::string stale = output::ScratchFileName(gone, 3);
  const std::string live = output::ScratchFileName(getpid(), 999999);
  const std::string link = output::ScratchFileName(gone, 4);
  Put(folder_ / stale, "half a snapshot");
  Put(folder_ / live, "being written");
  Put(folder_ / "outside.txt", "outside");
  fs::create_symlink(folder_ / "outside.txt", folder_ / link);
  Put(folder_ / ".velmor-notes.tmp", "the player's");

  EXPECT_EQ(FailureOf(folder_ / "saved.snapshot", "snapshot"), "");
  EXPECT_FALSE(fs::exists(folder_ / stale));
  for (const std::string& kept : {live, link, std::string(".velmor-notes.tmp")}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(folder_ / kept))) << kept;
  }
}

TEST_F(OutputFile, AReplacedFileKeepsItsPermissionsAndANewOneGetsTheUsualOnes) {
  const fs::path kept = folder_ / "kept.json";
  Put(kept, "old");
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const mode_t oldMask = umask(022);
  EXPECT_EQ(FailureOf(kept, "new"), "");
  EXPECT_EQ(FailureOf(folder_ / "fresh.json", "new"), "");
  umask(oldMask);
  EXPECT_EQ(Text(kept), "new");
  EXPECT_EQ(fs::status(kept).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::status(folder_ / "fresh.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

// Root writing over a file of another user leaves it that user's, as a
// write in place would.
TEST_F(OutputFile, RootReplacingAnotherUsersFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can write another user's file";
  const fs::path theirs = folder_ / "theirs.json";
  Put(theirs, "old");
  ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(theirs.c_str(), 0640), 0);
  EXPECT_EQ(FailureOf(theirs, "new"), "");
  struct stat status {};
  ASSERT_EQ(stat(theirs.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Text(theirs), "new");
}

// A file size limit fails a write as a full disk does.
TEST_F(OutputFile, AWriteThatFailsPartWayLeavesTheOldFileAndNoTemporary) {
  const fs::path target = folder_ / "state.json";
  Put(target, "old");
  std::string message;
  {
    const FileSizeLimit limit(100);
    ASSERT_TRUE(limit.InForce());
    message = FailureOf(target, std::string(4096, 'x'));
  }
  EXPECT_NE(message.find("could not be written"), std::string::npos) << message;
  EXPECT_EQ(Text(target), "old");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++entries;
  EXPECT_EQ(entries, 1);
}

// The tools write through the same rule: one of them, asked to write over a
// link, says so and leaves the link and what it leads to alone.
TEST_F(OutputFile, AToolRefusesToWriteOverALink) {
  const fs::path outside = folder_ / "outside.txt";
  Put(outside, "outside");
  const fs::path out = folder_ / "out.png";
  fs::create_symlink(outside, out);
  std::string palette;
  for (int i = 0; i < 1024; ++i) palette += "0\r\n";
  Put(folder_ / "colors.pal", palette);
  const ToolResult run =
      RunWorldTool("velmor-palette", {"strip", (folder_ / "colors.pal").string(), out.string()});
  EXPECT_NE(run.exitStatus, 0);
  EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  EXPECT_EQ(fs::symlink_status(out).type(), fs::file_type::symlink);
  EXPECT_EQ(Text(outside), "outside");
}

}  // namespace
}  // namespace velmor::test
