#include "game/shell/text_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/host/host.h"
#include "game/shell/letter_case.h"
#include "hosts/machine/machine.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_frontend.h"

namespace velmor {
namespace {

// Drive C: in a fresh folder, with one text file "data.txt" at its root.
class TextFileTest : public ::testing::Test {
 protected:
  // The machine gets the folder as its one drive, so "data.txt" in OpenFile means the file that
  // Open writes there.
  void SetUp() override { machine::StartMachine({drive_}, frontend_); }
  // Some tests leave their file open. This runs before the members are destroyed, so the files are
  // closed before the temporary folder goes.
  void TearDown() override { machine::CloseAllFiles(); }

  FileNumber Open(const std::string& bytes) {
    // Binary mode keeps CR, LF and Ctrl-Z as given, and the temporary stream is closed before
    // OpenFile reads the file.
    std::ofstream(drive_ / "data.txt", std::ios::binary) << bytes;
    return OpenFile("data.txt", FileMode::Input);
  }

  // Every field of the file, read while AtEnd is false.
  std::vector<std::string> Fields(const std::string& bytes) {
    const FileNumber file = Open(bytes);
    std::vector<std::string> fields;
    while (!AtEnd(file)) fields.push_back(ReadField(file));
    CloseFile(file);
    return fields;
  }

  std::vector<double> Numbers(const std::string& bytes) {
    const FileNumber file = Open(bytes);
    std::vector<double> numbers;
    while (!AtEnd(file)) numbers.push_back(ReadFieldNumber(file));
    CloseFile(file);
    return numbers;
  }

  std::vector<std::string> Lines(const std::string& bytes) {
    const FileNumber file = Open(bytes);
    std::vector<std::string> lines;
    while (!AtEnd(file)) lines.push_back(ReadLine(file));
    CloseFile(file);
    return lines;
  }

  const velmor::test::TempFolder temporary_{"text"};
  // A reference into temporary_, so it has to be declared after it: members are initialised in the
  // order of declaration.
  const std::filesystem::path& drive_ = temporary_.Path();
  velmor::test::TestFrontend frontend_;
};

using Texts = std::vector<std::string>;
using Values = std::vector<double>;

TEST_F(TextFileTest, ReadFieldSplitsAtCommasAndLineEndsAndKeepsTrailingBlanks) {
  EXPECT_EQ(Fields("  abc ,de"), (Texts{"abc ", "de"}));
  EXPECT_EQ(Fields("frst1,6,9\r\nmud1\r\n4\r\n2\r\n"),
            (Texts{"frst1", "6", "9", "mud1", "4", "2"}));
  // The comma promises another field, which the line end leaves empty; the blank line then gives a
  // second empty one.
  EXPECT_EQ(Fields("a,\r\n\r\nb"), (Texts{"a", "", "", "b"}));
  EXPECT_EQ(Fields("x\ny\r\n"), (Texts{"xy"}));  // a bare line feed is dropped
  EXPECT_EQ(Fields("a\rb"), (Texts{"a", "b"}));  // a CR alone ends the field too
}

TEST_F(TextFileTest, ReadFieldTakesQuotedTextWhole) {
  // The comma inside the quotes belongs to the text, and the blank between the closing quote and
  // the next comma is skipped.
  EXPECT_EQ(Fields("\"a, b\" ,c"), (Texts{"a, b", "c"}));
  EXPECT_EQ(Fields("\"//frst1\"\r\n1\r\n"), (Texts{"//frst1", "1"}));
  // Anything but a comma or line end after the closing quote starts the next field.
  EXPECT_EQ(Fields("\"ab\"cd\r\n"), (Texts{"ab", "cd"}));
}

TEST_F(TextFileTest, ReadLineKeepsEverythingButTheLineEnd) {
  EXPECT_EQ(Lines("  a, \"b\"\r\nlast"), (Texts{"  a, \"b\"", "last"}));
  // A lone LF stays in the line, where ReadField would drop it; a lone CR ends the line for both.
  EXPECT_EQ(Lines("a\nb\r\n\r\nc\rd\r\n"), (Texts{"a\nb", "", "c", "d"}));
}

// Unlike ReadField, a blank ends a number, so "1 2" is two values. An empty or unreadable field
// counts as 0, and &H marks hexadecimal: &H10 is 16.
TEST_F(TextFileTest, ReadFieldNumberEndsAtBlanksCommasAndLineEnds) {
  EXPECT_EQ(Numbers("\r\n5"), (Values{0, 5}));
  EXPECT_EQ(Numbers("1 2"), (Values{1, 2}));
  EXPECT_EQ(Numbers("0,1\r\n0\r\n"), (Values{0, 1, 0}));
  EXPECT_EQ(Numbers("0,\r\n7"), (Values{0, 0, 7}));  // the empty field after the comma
  EXPECT_EQ(Numbers("  &H10,x,2.5"), (Values{16, 0, 2.5}));
}

TEST_F(TextFileTest, CtrlZEndsTheFileForEveryRead) {
  EXPECT_EQ(Lines("one\r\ntwo\x1aignored\r\n"), (Texts{"one", "two"}));
  // The file has bytes after the Ctrl-Z, yet it is at its end from the start.
  const FileNumber file = Open("\x1a more");
  EXPECT_TRUE(AtEnd(file));
  EXPECT_THROW(ReadLine(file), HostError);
}

// The readers search a line eight bytes at a time, then in windows that
// grow: a stop byte on either side of each boundary, a nearer stop of
// another kind, and bytes next to the stop bytes' values (one above each,
// each with its high bit set) must end the read exactly where a short one
// ends.
TEST_F(TextFileTest, LongLinesAndFieldsEndWhereShortOnesDo) {
  const std::string nearStops = "x-\x0e\x1b#\x0b\xac\x8d!";
  for (const std::size_t length :
       {1u, 7u, 8u, 9u, 63u, 64u, 65u, 191u, 192u, 193u, 447u, 448u, 5000u}) {
    SCOPED_TRACE(length);
    std::string text;
    while (text.size() < length) text += nearStops;
    text.resize(length);
    EXPECT_EQ(Lines(text + "\r\n" + text + "\rb"), (Texts{text, text, "b"}));
    EXPECT_EQ(Lines(text + "\x1a" + "\r\nignored"), (Texts{text}));
    EXPECT_EQ(Fields(text + "," + text + "\r\n1"), (Texts{text, text, "1"}));
    EXPECT_EQ(Fields("\"" + text + ",\r\n" + text + "\",z"), (Texts{text + ",\r" + text, "z"}));
    EXPECT_EQ(Fields(text + "\n" + text + "\x1a,later"), (Texts{text + text}));
    EXPECT_EQ(Numbers(std::string(length, '0') + "7 2"), (Values{7, 2}));
  }
}

// The section searches must find the header the game's loop of reads would
// find, and leave the file where that loop leaves it: compared here with
// the loop itself, ReadLine (ReadField) until a match or the end.
TEST_F(TextFileTest, SectionSearchesStopWhereTheLoopOfReadsStops) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string header = "//FRST1";
  const Case cases[] = {
      {"first", "//frst1\r\n3\r\n9\r\n"},
      {"middle", "//mud1\r\n1\r\n//FrSt1\r\nafter\r\n"},
      {"last without a line end", "a\r\nb\r\n//frst1"},
      {"absent", "//mud1\r\n2\r\n"},
      {"longer name", "//frst12\r\n//frst1\r\nx"},
      {"after a Ctrl-Z", "a\r\n\x1a//frst1\r\nx"},
      {"lone carriage returns", "a\r//frst1\rx\r"},
      {"among fields", "a,//frst1,b\r\nc"},
      {"quoted", "x,\"//frst1\" ,y\r\n"},
      {"split by a line feed", "//fr\nst1,z\r\n"},
      {"a line feed inside a line", "//fr\nst1\r\n//frst1\r\nz"},
      {"a quote after a Ctrl-Z", "a\r\n\x1a\"//frst1\"\r\n"},
      {"commas on earlier lines only", "a,b\r\nc\r\n\"q,\r\n\",x\r\n //frst1 ,y"},
      {"a longer field with a line feed", "//frst1\nx,//f\nrst1"},
      {"a long file", std::string(3000, 'x') + "\r\n" + std::string(300, ',') + "//frst1\r\ny"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool lines : {true, false}) {
      SCOPED_TRACE(lines ? "lines" : "fields");
      const FileNumber looped = Open(c.bytes);
      bool loopFound = false;
      while (!AtEnd(looped)) {
        if (EqualsWhenUpperCased(lines ? ReadLine(looped) : ReadField(looped), header)) {
          loopFound = true;
          break;
        }
      }
      const FileNumber searched = Open(c.bytes);
      const bool found = lines ? SkipLinesPast(searched, header) : SkipFieldsPast(searched, header);
      EXPECT_EQ(found, loopFound);
      EXPECT_EQ(UnreadBytes(searched), UnreadBytes(looped));
      CloseFile(looped);
      CloseFile(searched);
    }
  }
}

TEST_F(TextFileTest, ReadingAtTheEndIsInputPastEndOfFile) {
  const FileNumber file = Open("only\r\n");
  EXPECT_EQ(ReadLine(file), "only");
  EXPECT_TRUE(AtEnd(file));
  for (auto read :
       {+[](FileNumber f) { ReadLine(f); }, +[](FileNumber f) { ReadField(f); },
        +[](FileNumber f) { ReadFieldNumber(f); }, +[](FileNumber f) { SkipLinesPast(f, "//A"); },
        +[](FileNumber f) { SkipFieldsPast(f, "//A"); }}) {
    try {
      read(file);
      ADD_FAILURE() << "a read at the end must stop the program";
    } catch (const HostError& error) {
      EXPECT_EQ(error.error, DosError::InputPastEnd);
    }
  }
}

TEST_F(TextFileTest, WriteLineEndsEachLineWithCrLf) {
  const FileNumber file = OpenFile("out.tmp", FileMode::Output);
  WriteLine(file, "2");
  WriteLine(file, " 30");
  // Closed first, so that the lines are on disk when the stream below reads them.
  CloseFile(file);
  std::ifstream in(drive_ / "out.tmp", std::ios::binary);
  // The extra brackets around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "2\r\n 30\r\n");
}

}  // namespace
}  // namespace velmor
