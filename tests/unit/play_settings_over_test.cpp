// A settings file read over the settings of another, as the web page reads
// the player's own after the world's: its lines count as lines after the
// other's, a line of it that cannot be understood keeps what the other set,
// and a file that cannot be read leaves the other's settings standing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/run_files/play_settings.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace velmor::run_files {
namespace {

const SettingsNames kNames{
    [](const std::string& key) { return key.size() == 1; },
    [](const std::string& button) { return button == "a" || button == "b"; }};

constexpr std::string_view kWorld = "key.W = down\nkey.E = left\npad.b = escape\nscale = 2\n";

struct OverCase {
  const char* name;
  std::string player;  // the second file's text; "-" for no file at all
  std::vector<std::pair<std::string, std::string>> keys;
  std::string padB;
  std::optional<int> scale;
  std::vector<std::string> messageEnds;
};

void PrintTo(const OverCase& c, std::ostream* out) { *out << c.name; }

class PlaySettingsOver : public testing::TestWithParam<OverCase> {};

TEST_P(PlaySettingsOver, CountsAsLinesAfterTheFirstFile) {
  const OverCase& c = GetParam();
  const test::TempFolder folder("settings-over");
  const std::filesystem::path world = folder.Path() / "world.ini";
  const std::filesystem::path player = folder.Path() / "player.ini";
  std::ofstream(world) << kWorld;
  if (c.player != "-") std::ofstream(player) << c.player;
  std::vector<std::string> messages;
  const PlaySettings first = LoadPlaySettings(world, kNames, messages);
  ASSERT_TRUE(messages.empty());
  const PlaySettings got = LoadPlaySettings(player, kNames, messages, first);
  EXPECT_EQ(got.keys, c.keys);
  EXPECT_EQ(got.pad.at("b"), c.padB);
  EXPECT_EQ(got.pad.at("a"), "enter");
  EXPECT_EQ(got.scale, c.scale);
  ASSERT_EQ(messages.size(), c.messageEnds.size()) << testing::PrintToString(messages);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    EXPECT_TRUE(messages[i].starts_with(player.string())) << messages[i];
    EXPECT_TRUE(messages[i].ends_with(c.messageEnds[i])) << messages[i];
  }
}

const std::vector<std::pair<std::string, std::string>> kWorldKeys = {{"W", "down"}, {"E", "left"}};

INSTANTIATE_TEST_SUITE_P(
    Files, PlaySettingsOver,
    testing::Values(OverCase{"NoSecondFile", "-", kWorldKeys, "escape", 2, {}},
                    // The key both bind is the second file's; the first file's other
                    // bindings still count.
                    OverCase{"RebindsWhatBothName",
                             "key.W = up\npad.b = menu\nscale = 3\n",
                             {{"E", "left"}, {"W", "up"}},
                             "menu",
                             3,
                             {}},
                    OverCase{"ABadLineKeepsTheFirstFilesValue",
                             "key.W = sideways\npad.b = jump\nscale = 99\nkey.Nowhere = up\n",
                             kWorldKeys,
                             "escape",
                             2,
                             {":1: no game key is called \"sideways\"",
                              ":2: no game key is called \"jump\"",
                              ":3: scale takes a whole number from 1 to 16, not \"99\"",
                              ":4: no keyboard key is called \"Nowhere\""}},
                    OverCase{"TooLargeToReadLeavesTheFirstFilesStanding",
                             std::string(kMaxSettingsBytes + 1, '#'),
                             kWorldKeys,
                             "escape",
                             2,
                             {"; the settings before it stand"}}),
    test::CaseName());

}  // namespace
}  // namespace velmor::run_files
