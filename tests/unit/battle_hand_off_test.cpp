// The battle program's reading of passtuff.tmp and its writing of
// passback.tmp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/hand_off.h"
#include "tests/support/case_name.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::battle {
namespace {

// The 19 lines as the game writes them for its first battle.
std::vector<std::string> GameLines() {
  return {"2",  "DU",     "Dude", "L", "6",  "288", "136", " 30", " 30", " 200",
          "GB", "Goblin", "R",    "4", "20", "136", "20",  "20",  " 13"};
}

std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

TEST(BattleHandOff, ReadsBothFightersFromTheGamesNineteenLines) {
  const HandOff fight = ParseHandOff(Joined(GameLines()));
  EXPECT_EQ(fight.hero.code, "DU");
  EXPECT_EQ(fight.hero.name, "Dude");
  EXPECT_EQ(fight.hero.fullHealth, 30);
  EXPECT_EQ(fight.hero.health, 30);
  EXPECT_EQ(fight.hero.strength, 200);
  EXPECT_EQ(fight.monster.code, "GB");
  EXPECT_EQ(fight.monster.name, "Goblin");
  EXPECT_EQ(fight.monster.fullHealth, 20);
  EXPECT_EQ(fight.monster.health, 20);
  EXPECT_EQ(fight.monster.strength, 13);
}

TEST(BattleHandOff, TakesBareLineFeedsRoundsHalvesToEvenAndIgnoresLaterLines) {
  std::vector<std::string> lines = GameLines();
  // Both values lie halfway between two whole numbers, and the even neighbour must win: 12.5 gives
  // 12 and -3.5 gives -4. Rounding halves away from zero would give 13 for the first, and cutting
  // off the fraction would give -3 for the second.
  lines[8] = "12.5";   // hero's current value
  lines[17] = "-3.5";  // monster's current value
  lines.push_back("anything after the hand-off");
  const HandOff fight = ParseHandOff(Joined(lines, "\n"));
  EXPECT_EQ(fight.hero.health, 12);
  EXPECT_EQ(fight.monster.health, -4);
}

struct MalformedCase {
  const char* name;
  int line;           // 1-based line to replace; 0 keeps all lines
  std::string value;  // its new text
  int keptLines;      // lines left in the file
  std::string said;   // part of the message
};

class MalformedHandOff : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedHandOff, IsRefusedWithAMessageThatSaysWhere) {
  const MalformedCase& malformed = GetParam();
  std::vector<std::string> lines = GameLines();
  // The table counts lines from 1 as the messages do, the vector from 0. The replacement comes
  // before the cut, so `line` is always a valid index into the full 19 lines.
  if (malformed.line > 0) lines[static_cast<std::size_t>(malformed.line - 1)] = malformed.value;
  lines.resize(static_cast<std::size_t>(malformed.keptLines));
  try {
    ParseHandOff(Joined(lines));
    // Reached only when ParseHandOff did not throw; without it a malformed file that was accepted
    // would pass the test unnoticed.
    FAIL() << "accepted";
  } catch (const HandOffError& error) {
    EXPECT_NE(std::string(error.what()).find(malformed.said), std::string::npos) << error.what();
  }
}

// Every case but Empty and Short keeps all 19 lines and spoils a single one, so that the message
// can be held to that line or reason. 40000 is a well-formed number but lies above 32767, the
// largest signed 16-bit value.
INSTANTIATE_TEST_SUITE_P(
    Battle, MalformedHandOff,
    ::testing::Values(MalformedCase{"Empty", 0, "", 0, "0 lines; 19"},
                      MalformedCase{"Short", 0, "", 18, "18 lines; 19"},
                      MalformedCase{"WordForANumber", 9, "thirty", 19, "line 9"},
                      MalformedCase{"NumberWithWordsBehind", 19, " 13 x", 19, "line 19"},
                      MalformedCase{"EmptyNumberLine", 17, "", 19, "line 17"},
                      MalformedCase{"TooBigFor16Bits", 10, "40000", 19, "outside"},
                      MalformedCase{"NotTwoFighters", 1, "3", 19, "line 1"}),
    velmor::test::CaseName());

TEST(BattleHandOff, ResultIsOneLineInTheGamesNumberForm) {
  // A number that is not negative has a blank where the minus sign would stand, and 0 counts among
  // these.
  EXPECT_EQ(ResultLine(28), " 28\r\n");
  EXPECT_EQ(ResultLine(0), " 0\r\n");
  EXPECT_EQ(ResultLine(-5), "-5\r\n");
}

// passback.tmp is written through the machine's drive C:, which in the
// battle program is the game directory.
class BattleResultFile : public test::MachineTest {};

TEST_F(BattleResultFile, ReplacesTheOldFileAndLeavesNoTemporaryBehind) {
  // The old file is longer than the new result, so a write that did not replace the whole of it
  // would leave part of the second line behind.
  LinuxFile("passback.tmp", " 99\r\nold second line\r\n");
  WriteResult(7);
  EXPECT_EQ(LinuxText("passback.tmp"), " 7\r\n");
  // The count is 1 only while passback.tmp is the sole entry on the drive; a leftover temporary
  // file would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(BattleResultFile, GoesThroughNoLinkThatLeavesTheDrive) {
  const std::filesystem::path outside = outside_ / "outside.txt";
  std::ofstream(outside, std::ios::binary) << "precious";
  std::filesystem::create_symlink(outside, drive_ / "passback.tmp");
  // The write must fail because passback.tmp is a link to a file outside the drive.
  EXPECT_EQ(test::ErrorOf([] { WriteResult(7); }), DosError::PathNotFound);
  std::ifstream in(outside, std::ios::binary);
  // Read back after the refusal, since an attempt that opened the target and emptied it before
  // failing would report an error too.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

}  // namespace
}  // namespace velmor::battle
