// The three file modes, file numbers and the end of a program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/file_size_limit.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(MachineTest, InputReadsForwardAndStopsPastTheEnd) {
  LinuxFile("data.txt", "ab");
  const FileNumber file = OpenFile("data.txt", FileMode::Input);
  EXPECT_EQ(UnreadBytes(file), "ab");
  SkipBytes(file, 1);
  EXPECT_EQ(UnreadBytes(file), "b");
  // A count that would wrap the read position round is past the end too.
  EXPECT_EQ(ErrorOf([&] { SkipBytes(file, std::numeric_limits<std::size_t>::max()); }),
            DosError::InputPastEnd);
  SkipBytes(file, 1);
  EXPECT_EQ(UnreadBytes(file), "");
  EXPECT_EQ(ErrorOf([&] { SkipBytes(file, 1); }), DosError::InputPastEnd);
  std::array<std::uint8_t, 4> out{};
  EXPECT_EQ(ReadBytesAt(file, 1, out), 1u);  // offsets ignore the read position
  EXPECT_EQ(out[0], 'b');
  CloseFile(file);
  EXPECT_EQ(machine::Stats().filesOpened, 1u);
  EXPECT_EQ(machine::Stats().bytesRead, 2u);
}

// Files of every size come whole, those past one first read too; a named
// pipe is refused at once, fed or not, and so is a folder.
TEST_F(MachineTest, InputReadsAPlainFileWholeAtAnySizeAndRefusesAPipeOrAFolder) {
  for (const std::size_t size : {0u, 1u, 32767u, 32768u, 32769u, 100000u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    LinuxFile("sized.dat", bytes);
    const FileNumber file = OpenFile("sized.dat", FileMode::Input);
    EXPECT_EQ(UnreadBytes(file), bytes);
    CloseFile(file);
  }
  ASSERT_EQ(mkfifo((drive_ / "pipe.dat").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([] { OpenFile("pipe.dat", FileMode::Input); }), DosError::PathFileAccessError);
  const int writer = open((drive_ / "pipe.dat").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "fed", 3), 3);
  EXPECT_EQ(ErrorOf([] { OpenFile("pipe.dat", FileMode::Input); }), DosError::PathFileAccessError);
  close(writer);
  std::filesystem::create_directories(drive_ / "folder.dat");
  EXPECT_EQ(ErrorOf([] { OpenFile("folder.dat", FileMode::Input); }),
            DosError::PathFileAccessError);
}

TEST_F(MachineTest, InputOfAMissingFileIsFileNotFound) {
  EXPECT_EQ(ErrorOf([] { OpenFile("none.txt", FileMode::Input); }), DosError::FileNotFound);
  EXPECT_FALSE(std::filesystem::exists(drive_ / "none.txt"));
}

TEST_F(MachineTest, BinaryReadsAtOffsetsAndAMissingFileReadsEmptyWithoutBeingMade) {
  LinuxFile("sprite.grh", "0123456789");
  const FileNumber file = OpenFile("SPRITE.GRH", FileMode::Binary);
  std::array<std::uint8_t, 4> out{};
  EXPECT_EQ(ReadBytesAt(file, 8, out), 2u);
  EXPECT_EQ(out[0], '8');
  EXPECT_EQ(out[1], '9');
  EXPECT_EQ(ReadBytesAt(file, 10, out), 0u);
  EXPECT_EQ(ReadBytesAt(file, 1000, out), 0u);
  CloseFile(file);

  const FileNumber missing = OpenFile("ashup.grh", FileMode::Binary);
  EXPECT_EQ(ReadBytesAt(missing, 0, out), 0u);
  CloseFile(missing);
  EXPECT_EQ(FolderEntries(drive_), std::vector<std::string>{"sprite.grh"});
  // A missing folder is still an error.
  EXPECT_EQ(ErrorOf([] { OpenFile("chars\\ashup.grh", FileMode::Binary); }),
            DosError::PathNotFound);
}

// A file's date as Linux keeps it, to the nanosecond; the name found as
// OpenFile finds it.
TEST_F(MachineTest, FileWrittenAtGivesTheDateOfTheFileTheNameLeadsTo) {
  LinuxFile("game/tile.lst", "1\r\n");
  SetChangeTime("game/tile.lst", 10, 123456789);
  constexpr std::int64_t kWritten = (1600000000LL + 10) * 1000000000LL + 123456789;
  EXPECT_EQ(FileWrittenAt("GAME\\Tile.Lst"), kWritten);
  RunCommand("cd game");
  EXPECT_EQ(FileWrittenAt("tile.lst"), kWritten);
  SetChangeTime("game/tile.lst", 12);  // written anew
  EXPECT_EQ(FileWrittenAt("tile.lst"), (1600000000LL + 12) * 1000000000LL);

  EXPECT_EQ(ErrorOf([] { FileWrittenAt("none.lst"); }), DosError::FileNotFound);
  EXPECT_EQ(ErrorOf([] { FileWrittenAt("none\\tile.lst"); }), DosError::PathNotFound);
  // A link that leaves the drive leads to no file of it.
  std::ofstream(outside_ / "outside.lst") << "x";
  std::filesystem::create_symlink(outside_ / "outside.lst", drive_ / "game" / "away.lst");
  EXPECT_EQ(ErrorOf([] { FileWrittenAt("away.lst"); }), DosError::PathNotFound);
}

TEST_F(MachineTest, OutputIsWrittenWhenClosed) {
  LinuxFile("velmor/old.txt", "old");
  const FileNumber file = OpenFile("velmor\\old.txt", FileMode::Output);
  WriteBytes(file, "new ");
  WriteBytes(file, "text\r\n");
  EXPECT_EQ(LinuxText("velmor/old.txt"), "old");
  CloseFile(file);
  EXPECT_EQ(LinuxText("velmor/old.txt"), "new text\r\n");
  EXPECT_EQ(FolderEntries(drive_ / "velmor"), std::vector<std::string>{"old.txt"});
}

TEST_F(MachineTest, OutputReplacesAFileWhoseNameDiffersInCaseAndNamesNewFilesAsSpelled) {
  LinuxFile("velmor/TILE.LST", "old listing");
  FileNumber file = OpenFile("velmor\\tile.lst", FileMode::Output);
  WriteBytes(file, "grass.grh\r\n");
  CloseFile(file);
  file = OpenFile("VELMOR\\PassTuff.tmp", FileMode::Output);
  CloseFile(file);
  EXPECT_EQ(FolderEntries(drive_ / "velmor"),
            (std::vector<std::string>{"PassTuff.tmp", "TILE.LST"}));
  EXPECT_EQ(LinuxText("velmor/TILE.LST"), "grass.grh\r\n");
  EXPECT_EQ(LinuxText("velmor/PassTuff.tmp"), "");
}

TEST_F(MachineTest, OutputNeedsAnExistingFolderAndCannotReplaceAFolder) {
  std::filesystem::create_directories(drive_ / "velmor/maps");
  EXPECT_EQ(ErrorOf([] { OpenFile("nowhere\\x.txt", FileMode::Output); }), DosError::PathNotFound);
  EXPECT_EQ(ErrorOf([] { OpenFile("velmor\\MAPS", FileMode::Output); }),
            DosError::PathFileAccessError);
}

// A write that Linux refuses part way (here: a file size limit, which
// fails like a full disk) is "Disk full", and the file keeps its old text.
TEST_F(MachineTest, AFailedWriteIsDiskFullAndLeavesTheOldFile) {
  LinuxFile("velmor/passtuff.tmp", "old");
  const FileNumber file = OpenFile("velmor\\passtuff.tmp", FileMode::Output);
  WriteBytes(file, std::string(4096, 'x'));
  std::optional<DosError> error;
  {
    const FileSizeLimit limit(100);
    ASSERT_TRUE(limit.InForce());
    error = ErrorOf([&] { CloseFile(file); });
  }
  EXPECT_EQ(error, DosError::DiskFull);
  EXPECT_EQ(LinuxText("velmor/passtuff.tmp"), "old");
  EXPECT_EQ(FolderEntries(drive_ / "velmor"), std::vector<std::string>{"passtuff.tmp"});
}

// Root writes past a folder's permissions; the permission checks hold for
// the test only while it acts as an ordinary user.
class ActingAsNobody {
 public:
  ActingAsNobody() {
    if (geteuid() == 0) switched_ = seteuid(kNobody) == 0;
  }
  ~ActingAsNobody() {
    if (switched_) [[maybe_unused]]
      const int ignored = seteuid(0);
  }
  ActingAsNobody(const ActingAsNobody&) = delete;
  ActingAsNobody& operator=(const ActingAsNobody&) = delete;
  bool Holds() const { return switched_ || geteuid() != 0; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool switched_ = false;
};

// A folder that refuses new files holds a file that may be written, and the
// file is a hard link to one beside the drive. The write is refused as the
// folder refuses it; neither name is written through, the old text stays.
TEST_F(MachineTest, AFolderThatRefusesNewFilesRefusesTheWriteAndNothingIsWrittenInPlace) {
  namespace fs = std::filesystem;
  std::ofstream(outside_ / "elsewhere.txt") << "not the game's";
  LinuxFile("velmor/keep.txt", "");
  fs::create_hard_link(outside_ / "elsewhere.txt", drive_ / "velmor/tile.lst");
  fs::permissions(outside_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(outside_ / "elsewhere.txt", fs::perms::all);
  fs::permissions(drive_ / "velmor", fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
  std::optional<DosError> error;
  {
    ActingAsNobody nobody;
    if (!nobody.Holds()) GTEST_SKIP() << "cannot act as an ordinary user";
    error = ErrorOf([] {
      const FileNumber file = OpenFile("velmor\\tile.lst", FileMode::Output);
      WriteBytes(file, "grass.grh\r\n");
      CloseFile(file);
    });
  }
  fs::permissions(drive_ / "velmor", fs::perms::owner_all);
  EXPECT_EQ(error, DosError::PathFileAccessError);
  EXPECT_EQ(LinuxText("velmor/tile.lst"), "not the game's");
  EXPECT_EQ(FolderEntries(drive_ / "velmor"), (std::vector<std::string>{"keep.txt", "tile.lst"}));
}

// The drive's folder is swapped for a link to another folder while the game
// runs: the writes still land in the folder the machine holds, and nothing
// appears in the other one.
TEST_F(MachineTest, WritesGoToTheDriveHeldOpenWhenItsFolderIsSwappedForALink) {
  namespace fs = std::filesystem;
  LinuxFile("velmor/old.txt", "old");
  fs::create_directories(outside_ / "other/velmor");
  const FileNumber opened = OpenFile("velmor\\new.txt", FileMode::Output);
  WriteBytes(opened, "opened before");
  fs::rename(drive_, outside_ / "moved");
  fs::create_directory_symlink(outside_ / "other", drive_);
  CloseFile(opened);
  for (const char* name : {"velmor\\old.txt", "VELMOR\\Later.txt"}) {
    EXPECT_EQ(ErrorOf([name] {
                const FileNumber file = OpenFile(name, FileMode::Output);
                WriteBytes(file, "written after");
                CloseFile(file);
              }),
              std::nullopt)
        << name;
  }
  EXPECT_TRUE(FolderEntries(outside_ / "other/velmor").empty());
  EXPECT_EQ(FolderEntries(outside_ / "moved/velmor"),
            (std::vector<std::string>{"Later.txt", "new.txt", "old.txt"}));
  fs::remove(drive_);
  fs::rename(outside_ / "moved", drive_);
  EXPECT_EQ(LinuxText("velmor/new.txt"), "opened before");
  EXPECT_EQ(LinuxText("velmor/old.txt"), "written after");
}

// Removals too (the old battle answer): the file goes from the folder the
// machine holds, and a file of that name in the other folder stays.
TEST_F(MachineTest, RemovalsGoToTheDriveHeldOpenWhenItsFolderIsSwappedForALink) {
  namespace fs = std::filesystem;
  LinuxFile("velmor/passback.tmp", "old answer");
  fs::create_directories(outside_ / "other/velmor");
  { std::ofstream(outside_ / "other/velmor/passback.tmp", std::ios::binary) << "precious"; }
  fs::rename(drive_, outside_ / "moved");
  fs::create_directory_symlink(outside_ / "other", drive_);
  EXPECT_EQ(ErrorOf([] { RemoveFileIfPresent("velmor\\passback.tmp"); }), std::nullopt);
  EXPECT_TRUE(fs::exists(outside_ / "other/velmor/passback.tmp"));
  EXPECT_FALSE(fs::exists(outside_ / "moved/velmor/passback.tmp"));
  fs::remove(drive_);
  fs::rename(outside_ / "moved", drive_);
}

TEST_F(MachineTest, AFileOver64MiBIsOutOfMemory) {
  LinuxFile("huge.dat", "");
  std::filesystem::resize_file(drive_ / "huge.dat", 64u * 1024 * 1024 + 1);  // sparse
  EXPECT_EQ(ErrorOf([] { OpenFile("huge.dat", FileMode::Input); }), DosError::OutOfMemory);
}

struct BadNumberCase {
  const char* name;
  FileMode mode;                           // the mode of the one file opened
  std::function<void(FileNumber)> misuse;  // given that file's number
};

class BadFileNumbers : public MachineTest, public ::testing::WithParamInterface<BadNumberCase> {};

TEST_P(BadFileNumbers, AreBadFileMode) {
  LinuxFile("data.txt", "abc");
  const FileNumber file = OpenFile("data.txt", GetParam().mode);
  EXPECT_EQ(ErrorOf([&] { GetParam().misuse(file); }), DosError::BadFileMode);
}

INSTANTIATE_TEST_SUITE_P(
    Machine, BadFileNumbers,
    ::testing::Values(
        BadNumberCase{"NeverOpened", FileMode::Input, [](FileNumber f) { UnreadBytes(f + 1); }},
        BadNumberCase{"Zero", FileMode::Input, [](FileNumber) { SkipBytes(0, 1); }},
        BadNumberCase{"Closed", FileMode::Input,
                      [](FileNumber f) {
                        CloseFile(f);
                        UnreadBytes(f);
                      }},
        BadNumberCase{"ClosedTwice", FileMode::Input,
                      [](FileNumber f) {
                        CloseFile(f);
                        CloseFile(f);
                      }},
        BadNumberCase{"SkipOnOutput", FileMode::Output, [](FileNumber f) { SkipBytes(f, 1); }},
        BadNumberCase{"ReadBytesAtOnOutput", FileMode::Output,
                      [](FileNumber f) {
                        std::array<std::uint8_t, 1> out{};
                        ReadBytesAt(f, 0, out);
                      }},
        BadNumberCase{"UnreadOnBinary", FileMode::Binary, [](FileNumber f) { UnreadBytes(f); }},
        BadNumberCase{"WriteBytesOnInput", FileMode::Input,
                      [](FileNumber f) { WriteBytes(f, "x"); }}),
    CaseName());

TEST_F(MachineTest, FileNumbersAreReusedAndLimited) {
  const FileNumber first = OpenFile("a", FileMode::Binary);
  const FileNumber second = OpenFile("b", FileMode::Binary);
  EXPECT_NE(first, second);
  CloseFile(first);
  EXPECT_EQ(OpenFile("c", FileMode::Binary), first);
  EXPECT_EQ(ErrorOf([] {
              for (int i = 0; i < 1000; ++i) OpenFile("d", FileMode::Binary);
            }),
            DosError::TooManyFiles);
}

TEST_F(MachineTest, ADriveFolderMadeAfterTheStartIsFoundOnceItExists) {
  machine::StartMachine({outside_ / "later"}, frontend_);
  EXPECT_EQ(ErrorOf([] { OpenFile("velmor\\colors.pal", FileMode::Input); }),
            DosError::PathNotFound);
  std::filesystem::create_directories(outside_ / "later/velmor");
  std::ofstream(outside_ / "later/velmor/colors.pal") << "palette";
  const FileNumber file = OpenFile("velmor\\colors.pal", FileMode::Input);
  EXPECT_EQ(UnreadBytes(file), "palette");
  CloseFile(file);
}

TEST_F(MachineTest, EndProgramWritesOutOpenFilesAndEnds) {
  const FileNumber file = OpenFile("passtuff.tmp", FileMode::Output);
  WriteBytes(file, "2\r\n");
  EXPECT_THROW(EndProgram(), ProgramEnded);
  EXPECT_EQ(LinuxText("passtuff.tmp"), "2\r\n");
  EXPECT_EQ(ErrorOf([&] { CloseFile(file); }), DosError::BadFileMode);
}

}  // namespace
}  // namespace velmor::test
