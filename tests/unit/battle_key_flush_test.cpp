// Keys typed before a fight opens do not act in it: the real battle
// program, run on this machine, has the front end drop them before it asks
// for its first key.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/host/keys.h"
#include "tests/support/stand_in_battle.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

// A monster that the hero's first blow kills: Enter wins, one more key returns.
constexpr const char* kHandOff =
    "2\r\nDU\r\nDude\r\nL\r\n6\r\n288\r\n136\r\n 30\r\n 30\r\n 200\r\n"
    "GB\r\nGoblin\r\nR\r\n4\r\n20\r\n136\r\n1\r\n1\r\n 1\r\n";

class BattleKeyFlush : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    LinuxFile("velmor/passtuff.tmp", kHandOff);
    std::filesystem::copy_file(RealBattleProgram(), drive_ / "velmor" / "battle.exe");
    RunCommand("cd c:\\velmor");
  }
};

TEST_F(BattleKeyFlush, KeysTypedAheadAreDroppedBeforeTheFirstCommand) {
  // Enter and a key would win the fight and return at once, if they acted.
  frontend_.PushKeys({std::string(keys::kEnter), "x"});
  EXPECT_THROW(RunCommand("battle.exe"), machine::KeysExhausted);
  EXPECT_EQ(frontend_.discards, 1);
  EXPECT_FALSE(std::filesystem::exists(drive_ / "velmor" / "passback.tmp"));
}

TEST_F(BattleKeyFlush, KeysPressedOnceTheFightIsOpenPlayIt) {
  frontend_.PushKeys(
      {std::string(keys::kUp), std::string(keys::kUp), std::string(keys::kEnter)});  // Run
  frontend_.later = {std::string(keys::kEnter), "x"};
  RunCommand("battle.exe");
  EXPECT_EQ(frontend_.discards, 1);
  EXPECT_EQ(LinuxText("velmor/passback.tmp"), " 30\r\n");
  EXPECT_NE(LinuxText("velmor/hero.rec").find("experience 2\r\n"), std::string::npos)
      << LinuxText("velmor/hero.rec");
}

}  // namespace
}  // namespace velmor::test
