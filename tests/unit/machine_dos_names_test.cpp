// How DOS names find Linux files on drive C:, seen through OpenFile.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// A table of DOS names is run through OpenFile against one small drive, and each name must either
// give the expected contents or stop with the expected DosError. The error tells where the search
// ended: a folder missing or off the drive is PathNotFound, a missing last part is FileNotFound, a
// folder opened as a file is PathFileAccessError, and a malformed name is BadFileName. Single
// tests then cover Linux absolute paths, names that differ only in case, and names relative to the
// current directory.
struct NameCase {
  const char* name;
  std::string dosName;
  // The file it opens (its contents), or the error it stops with.
  std::optional<std::string> opens;
  // Empty means the open must succeed; it is compared directly with what ErrorOf returns.
  std::optional<DosError> error;
};

// Opens and Fails each fill just one of the two results, so a case cannot expect both contents and
// an error.
NameCase Opens(const char* name, std::string dosName, std::string contents) {
  return {name, std::move(dosName), std::move(contents), std::nullopt};
}
NameCase Fails(const char* name, std::string dosName, DosError error) {
  return {name, std::move(dosName), std::nullopt, error};
}

// The drive holds velmor\colors.pal, velmor\Tiles\Grass.grh, two links to
// colors.pal (relative and absolute) and two links that lead off it; secret.txt lies beside the
// drive.
class DosNames : public MachineTest, public ::testing::WithParamInterface<NameCase> {
 protected:
  void SetUp() override {
    // The base goes first: it sets drive_, makes that folder and starts the machine. The files
    // below are added to a running machine, so they have to be found at the time of opening.
    MachineTest::SetUp();
    LinuxFile("velmor/colors.pal", "palette");
    LinuxFile("velmor/Tiles/Grass.grh", "grass");
    // This file exists so that the Comma case shows the name itself being refused, not a file
    // being missing.
    LinuxFile("velmor/a,b.pal", "comma");
    // The file is really there, so a name that got off the drive would read "secret" instead of
    // failing by chance.
    std::ofstream(outside_ / "secret.txt") << "secret";
    // A relative target is resolved from the link's own folder, velmor. The absolute one below is
    // a full Linux path that ends inside the drive, so it must open too, while the last two lead
    // outside and must not.
    std::filesystem::create_symlink("colors.pal", drive_ / "velmor/alias.pal");
    std::filesystem::create_symlink(drive_ / "velmor/colors.pal", drive_ / "velmor/direct.pal");
    std::filesystem::create_symlink(outside_, drive_ / "velmor/away");
    std::filesystem::create_symlink(outside_ / "secret.txt", drive_ / "velmor/secret.lnk");
  }
};

TEST_P(DosNames, OpenForInput) {
  const NameCase& test = GetParam();
  std::string contents;
  const std::optional<DosError> error = ErrorOf([&] {
    const FileNumber file = OpenFile(test.dosName, FileMode::Input);
    // The text is taken before the close, because UnreadBytes raises BadFileMode on a closed
    // number.
    contents = UnreadBytes(file);
    CloseFile(file);
  });
  // Comparing the optionals catches an unexpected error as well as an expected one that did not
  // come.
  EXPECT_EQ(error, test.error);
  if (test.opens) {
    EXPECT_EQ(contents, *test.opens);
  }
}

// AboveTheRootLater goes down into velmor, back to the root with the first "..", and above it with
// the second, so counting only leading dots would miss it. FolderWithAComma is BadFileName
// although no such folder exists, so the name's form is judged before folders are looked up.
// PartOver255Bytes is one byte over the limit for a part.
INSTANTIATE_TEST_SUITE_P(
    Machine, DosNames,
    ::testing::Values(
        Opens("ExactSpelling", "velmor\\Tiles\\Grass.grh", "grass"),
        Opens("LetterCaseIgnored", "VELMOR\\TILES\\gRASS.GRH", "grass"),
        Opens("ForwardSlashes", "velmor/tiles/grass.grh", "grass"),
        Opens("DrivePrefix", "c:\\velmor\\colors.pal", "palette"),
        Opens("DrivePrefixWithoutRoot", "C:velmor\\colors.pal", "palette"),
        Opens("FromTheRoot", "\\velmor\\colors.pal", "palette"),
        Opens("DotAndDotDot", "velmor\\.\\tiles\\..\\colors.pal", "palette"),
        Opens("LinkInsideTheDrive", "velmor\\alias.pal", "palette"),
        Opens("LinkInsideTheDriveAnyCase", "velmor\\ALIAS.PAL", "palette"),
        Opens("AbsoluteLinkInsideTheDrive", "velmor\\direct.pal", "palette"),
        Fails("OtherDrive", "d:\\velmor\\colors.pal", DosError::PathNotFound),
        Fails("AboveTheRoot", "..\\secret.txt", DosError::PathNotFound),
        Fails("AboveTheRootLater", "velmor\\..\\..\\secret.txt", DosError::PathNotFound),
        Fails("FolderLinkOffTheDrive", "velmor\\away\\secret.txt", DosError::PathNotFound),
        Fails("FolderLinkOffTheDriveAnyCase", "VELMOR\\AWAY\\secret.txt", DosError::PathNotFound),
        Fails("FileLinkOffTheDrive", "velmor\\secret.lnk", DosError::PathNotFound),
        Fails("MissingFolder", "velmor\\maps\\frst1.map", DosError::PathNotFound),
        Fails("FileUsedAsFolder", "velmor\\colors.pal\\x", DosError::PathNotFound),
        Fails("MissingFile", "velmor\\tiles\\water.grh", DosError::FileNotFound),
        Fails("FolderAsFile", "velmor\\tiles", DosError::PathFileAccessError),
        Fails("DotDotAsFile", "velmor\\tiles\\..", DosError::PathFileAccessError),
        Fails("EndsInSeparator", "velmor\\tiles\\", DosError::BadFileName),
        Fails("Empty", "", DosError::BadFileName), Fails("BareDrive", "c:", DosError::BadFileName),
        Fails("Star", "velmor\\*.pal", DosError::BadFileName),
        Fails("QuestionMark", "velmor\\colors.pa?", DosError::BadFileName),
        Fails("AngleBracket", "velmor\\a<b", DosError::BadFileName),
        Fails("Bar", "velmor\\a|b", DosError::BadFileName),
        Fails("DoubleQuote", "velmor\\\"a\"", DosError::BadFileName),
        Fails("ColonInside", "velmor\\a:b", DosError::BadFileName),
        Fails("ControlCharacter", "velmor\\a\tb", DosError::BadFileName),
        // The marks DOS keeps for its command lines: no Linux file whose name
        // holds one can be reached (velmor\a,b.pal exists).
        Fails("Comma", "velmor\\a,b.pal", DosError::BadFileName),
        Fails("Semicolon", "velmor\\a;b", DosError::BadFileName),
        Fails("Plus", "velmor\\a+b", DosError::BadFileName),
        Fails("Equals", "velmor\\a=b", DosError::BadFileName),
        Fails("Brackets", "velmor\\a[1]", DosError::BadFileName),
        Fails("FolderWithAComma", "a,b\\colors.pal", DosError::BadFileName),
        Fails("PartOver255Bytes", "velmor\\" + std::string(256, 'a'), DosError::BadFileName),
        Fails("NameOver1024Bytes", std::string(1025, 'a'), DosError::BadFileName)),
    CaseName());

// A Linux absolute path is a path on drive C:, so neither a file beside the
// drive nor the drive's own files can be reached by their Linux names.
TEST_F(MachineTest, LinuxAbsolutePathsAreNamesOnTheDrive) {
  LinuxFile("velmor/colors.pal", "palette");
  std::ofstream(outside_ / "secret.txt") << "secret";
  // Both files exist on Linux, so the error comes from looking for the temporary path's folders
  // below the drive's root, where there are none.
  for (const auto& linuxName : {outside_ / "secret.txt", drive_ / "velmor/colors.pal"}) {
    EXPECT_EQ(ErrorOf([&] { OpenFile(linuxName.string(), FileMode::Input); }),
              DosError::PathNotFound)
        << linuxName;
  }
  LinuxFile("velmor/inner/colors.pal", "on the drive");
  // The same leading slash works once the folders after it are on the drive.
  const FileNumber file = OpenFile("/velmor/inner/colors.pal", FileMode::Input);
  EXPECT_EQ(UnreadBytes(file), "on the drive");
  CloseFile(file);
}

TEST_F(MachineTest, ExactSpellingWinsThenFirstMatchInByteOrder) {
  // The mixed spelling is made first, so taking the oldest match for "same.txt" would give "mixed"
  // and fail the last check. The test needs a file system that tells case apart, or the second
  // write would replace the first.
  LinuxFile("Same.txt", "mixed");
  LinuxFile("SAME.TXT", "upper");
  auto contents = [](const char* name) {
    const FileNumber file = OpenFile(name, FileMode::Input);
    std::string text(UnreadBytes(file));
    CloseFile(file);
    return text;
  };
  EXPECT_EQ(contents("Same.txt"), "mixed");
  EXPECT_EQ(contents("SAME.TXT"), "upper");
  EXPECT_EQ(contents("same.txt"), "upper");  // "SAME.TXT" sorts before "Same.txt"
}

TEST_F(MachineTest, RelativeNamesStartAtTheCurrentDirectory) {
  LinuxFile("velmor/tiles/grass.grh", "grass");
  // RunCommand and OpenFile share one current directory, so a cd changes where later relative
  // names start.
  RunCommand("cd c:\\VELMOR");
  const FileNumber file = OpenFile("tiles\\grass.grh", FileMode::Input);
  EXPECT_EQ(UnreadBytes(file), "grass");
  CloseFile(file);
  // From velmor the first ".." reaches the root and the second passes it. Stopping quietly at the
  // root would give FileNotFound for x instead.
  EXPECT_EQ(ErrorOf([] { OpenFile("..\\..\\x", FileMode::Input); }), DosError::PathNotFound);
}

}  // namespace
}  // namespace velmor::test
