// The host's command interpreter: dir, cd and starting programs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// Test cases lay out Linux files on a temporary drive C:, hand command lines to RunCommand, and
// then look at what is left: files on the drive, text rows read back from the frame buffer, or a
// raised DosError. The fixture starts the machine afresh for each test, so the current directory
// begins at the root and the screen empty. Within one test both carry over from command to
// command, so the order of commands matters.
class Commands : public MachineTest {
 protected:
  // Three tiles whose names and ages run in different orders, and files the
  // tile pattern must leave out: another extension, a folder that matches,
  // and a sprite one folder down.
  void MakeTiles() {
    LinuxFile("velmor/tiles/b.grh", "");
    LinuxFile("velmor/tiles/C.grh", "");
    LinuxFile("velmor/tiles/a.GRH", "");
    LinuxFile("velmor/tiles/notes.txt", "");
    LinuxFile("velmor/tiles/chars/ashup.grh", "");
    std::filesystem::create_directories(drive_ / "velmor/tiles/folder.grh");
    // Dates are set after the files are written, since writing would set them anew. C.grh and
    // a.GRH share second 20 and differ by 500 nanoseconds, so sorting by date gives b, C, a only
    // if fractions of a second count; sorting by name gives a, b, C.
    SetChangeTime("velmor/tiles/b.grh", 10);
    SetChangeTime("velmor/tiles/C.grh", 20);
    SetChangeTime("velmor/tiles/a.GRH", 20, 500);
  }

  void Script(const std::filesystem::path& relative, const std::string& body,
              bool executable = true) {
    LinuxFile(relative, body);
    // This replaces the whole permission set, so a script made with executable false has no
    // execute bit left, whatever the file was created with.
    std::filesystem::permissions(drive_ / relative, executable
                                                        ? std::filesystem::perms::owner_all
                                                        : std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
  }

  // The rows that printing has filled, from the top.
  static std::vector<std::string> ScreenLines() {
    std::vector<std::string> lines;
    // Only blank rows at the end are dropped. A blank row between two printed ones stays as an
    // empty string, and a screen with nothing on it gives an empty list.
    for (int row = 1; row <= 25; ++row) lines.push_back(TextRow(row));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
};

using Lines = std::vector<std::string>;

TEST_F(Commands, DirByDateIntoAFileAsTheTileCatalogueAsksForIt) {
  MakeTiles();
  LinuxFile("velmor/TILE.LST", "old");
  RunCommand("cd c:\\velmor");
  // The pattern is absolute but the target is relative, so tile.lst belongs in velmor only because
  // of the cd before it. The switches come glued together after the target and must still reach
  // dir.
  RunCommand("dir c:\\velmor\\tiles\\*.grh > tile.lst /b/od");
  EXPECT_EQ(LinuxText("velmor/TILE.LST"), "b.grh\r\nC.grh\r\na.GRH\r\n");
  // The listing went into the existing TILE.LST. On a file system that tells case apart, a target
  // created under the typed spelling would show up here as a second file.
  EXPECT_FALSE(std::filesystem::exists(drive_ / "velmor/tile.lst"));
  EXPECT_EQ(ScreenLines(), Lines{});
}

TEST_F(Commands, DirSortsByNameWithoutOdAndByNameWhenTimesTie) {
  MakeTiles();
  SetChangeTime("velmor/tiles/a.GRH", 20);  // now the same time as C.grh
  // With a.GRH and C.grh both at second 20 the name decides, ignoring case: a before C. Plain byte
  // order would put C first, as capitals sort below small letters.
  RunCommand("dir velmor\\TILES\\*.grh /od >ties.lst");
  RunCommand("dir /B velmor\\tiles\\?.grh>names.lst");
  EXPECT_EQ(LinuxText("ties.lst"), "b.grh\r\na.GRH\r\nC.grh\r\n");
  EXPECT_EQ(LinuxText("names.lst"), "a.GRH\r\nb.grh\r\nC.grh\r\n");
}

// A Linux name no DOS name can hold is no file of the drive's: a comma in a
// tile's name would otherwise split its line of tile.lst in two.
TEST_F(Commands, DirLeavesOutNamesNoDosNameCanHold) {
  for (const char* name : {"a.grh", "b,c.grh", "d;e.grh", "f[1].grh", "g+h.grh", "i=j.grh",
                           "k\\l.grh", "m\x01.grh", "n o.grh", "p\xe9.grh"}) {
    LinuxFile(std::string("velmor/tiles/") + name, "");
  }
  RunCommand("dir velmor\\tiles\\*.grh > out.lst /b");
  // A space and a byte above ASCII are allowed in a name, so those two files are listed; the other
  // unusual names are left out.
  EXPECT_EQ(LinuxText("out.lst"), "a.grh\r\nn o.grh\r\np\xe9.grh\r\n");
}

TEST_F(Commands, DirWithoutRedirectionPrintsOnTheScreen) {
  MakeTiles();
  RunCommand("dir velmor\\tiles /b");
  // A folder given without a pattern lists all its files, but not the subfolders chars and
  // folder.grh.
  EXPECT_EQ(ScreenLines(), (Lines{"a.GRH", "b.grh", "C.grh", "notes.txt"}));
}

TEST_F(Commands, DirOfAMissingFolderSaysFileNotFoundAndLeavesAnEmptyFile) {
  RunCommand("dir nowhere\\*.grh > out.lst /b");
  // The target is created even when nothing matches, and the message goes to the screen, not into
  // the file.
  EXPECT_EQ(LinuxText("out.lst"), "");
  EXPECT_EQ(ScreenLines(), Lines{"File not found"});
}

TEST_F(Commands, DirRedirectedWhereItCannotWriteStopsWithTheError) {
  // A target that cannot be opened raises a HostError out of RunCommand, unlike a missing folder
  // in the pattern, which only prints a message.
  EXPECT_EQ(ErrorOf([] { RunCommand("dir *.* > nowhere\\out.lst"); }), DosError::PathNotFound);
}

struct CdCase {
  const char* name;
  std::vector<std::string> commands;  // run in order; the last one is "cd"
  Lines screen;
};

class ChangeDirectory : public Commands, public ::testing::WithParamInterface<CdCase> {};

TEST_P(ChangeDirectory, MovesTheCurrentDirectoryOfDriveC) {
  // Making this one file also makes the folders the cases move through. Tiles is in mixed case
  // here, while cd prints the path in capitals.
  LinuxFile("velmor/Tiles/chars/ashup.grh", "");
  for (const std::string& command : GetParam().commands) RunCommand(command);
  EXPECT_EQ(ScreenLines(), GetParam().screen);
}

// A successful move prints nothing, so the expected screen holds only failures and the path asked
// for. In MissingFolderStays, "cd maps" prints the error and the last "cd" still shows C:\VELMOR.
// "cd c:" names no folder, so it prints the path as a bare "cd" does.
INSTANTIATE_TEST_SUITE_P(
    Machine, ChangeDirectory,
    ::testing::Values(CdCase{"StartsAtTheRoot", {"cd"}, {"C:\\"}},
                      CdCase{"DriveAndAbsolute", {"cd c:\\velmor", "cd"}, {"C:\\VELMOR"}},
                      CdCase{"RelativeAndCaseIgnored",
                             {"CD VELMOR", "cd tiles\\CHARS", "cd"},
                             {"C:\\VELMOR\\TILES\\CHARS"}},
                      CdCase{"UpAndGlued", {"cd velmor\\tiles", "cd..", "cd"}, {"C:\\VELMOR"}},
                      CdCase{"BackToTheRoot", {"cd velmor\\tiles", "cd\\", "cd c:"}, {"C:\\"}},
                      CdCase{"MissingFolderStays",
                             {"cd velmor", "cd maps", "cd"},
                             {"Invalid directory", "C:\\VELMOR"}},
                      CdCase{"FileIsNoFolder",
                             {"cd velmor\\tiles\\chars\\ashup.grh", "cd"},
                             {"Invalid directory", "C:\\"}},
                      CdCase{"AboveTheRoot", {"cd ..", "cd"}, {"Invalid directory", "C:\\"}},
                      CdCase{"OtherDrive", {"cd d:\\velmor", "cd"}, {"Invalid directory", "C:\\"}}),
    CaseName());

TEST_F(Commands, StartsAProgramInTheCurrentDirectoryWithItsArguments) {
  // ran.txt is a relative name, so finding it in velmor shows where the program ran. The two
  // spaces between the arguments must not make an empty one: $# has to be 2.
  Script("velmor/Battle.exe", "#!/bin/sh\necho \"$1|$2|$#\" > ran.txt\npwd >> ran.txt\n");
  RunCommand("cd c:\\velmor");
  RunCommand("battle.exe one  two");
  // Links in the temporary folder's path are resolved, so that it can be compared with what pwd
  // prints.
  const std::string folder = std::filesystem::canonical(drive_ / "velmor").string();
  EXPECT_EQ(LinuxText("velmor/ran.txt"), "one|two|2\n" + folder + "\n");
  EXPECT_EQ(ScreenLines(), Lines{});
}

TEST_F(Commands, FindsAProgramWithOrWithoutExe) {
  Script("battle.exe", "#!/bin/sh\necho exe >> ran.txt\n");
  Script("helper", "#!/bin/sh\necho helper >> ran.txt\n");
  RunCommand("BATTLE");
  RunCommand("helper.exe");
  // Both scripts append, so the two lines show that each ran once and in order. A missing .exe is
  // tried, and a typed .exe may also lead to a file without it.
  EXPECT_EQ(LinuxText("ran.txt"), "exe\nhelper\n");
}

TEST_F(Commands, AnythingElseIsABadCommand) {
  Script("notrun.exe", "#!/bin/sh\necho ran > ran.txt\n", false);
  Script("noscript.exe", "echo ran > ran.txt\n");
  Script("velmor/battle.exe", "#!/bin/sh\necho ran > ran.txt\n");
  // Each line fails for its own reason: battle.exe exists only in a subfolder, a path before the
  // name is refused, notrun.exe lacks the execute bit, noscript.exe has no #! line, format is no
  // known command and velmor is a folder.
  for (const char* line :
       {"battle.exe", "velmor\\battle.exe", "notrun.exe", "noscript", "format c:", "velmor"}) {
    RunCommand(line);
  }
  EXPECT_EQ(ScreenLines(), Lines(6, "Bad command or file name"));
  // A script writes ran.txt into the folder it runs in, so both the root and velmor are checked.
  EXPECT_FALSE(std::filesystem::exists(drive_ / "ran.txt"));
  EXPECT_FALSE(std::filesystem::exists(drive_ / "velmor/ran.txt"));
}

}  // namespace
}  // namespace velmor::test
