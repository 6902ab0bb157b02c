// The player's settings file: what each line sets, and that a line that
// cannot be understood is reported by its number and changes nothing while
// the others still count.
#if VELMOR_HAVE_SDL

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/host/keys.h"
#include "hosts/sdl/window_settings.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace velmor::sdl {
namespace {

// Checks how settings text becomes a WindowSettings, first from strings in memory and then from
// files on disk. Each table row pairs a text with what it must give. The parser rows state their
// settings as changes to the defaults, so a value that a bad line should have left alone is
// compared too. The disk tests write a file into a temporary folder, load it, and use scale as the
// sign of whether the good lines counted, next to the messages, which begin with the file's path.
struct SettingsCase {
  const char* name;
  std::string text;
  // What the settings must come to, checked on the defaults' copy.
  WindowSettings expected;
  // Counted from 1 and in file order, with one entry for each problem; comments and blank lines
  // count as lines too.
  std::vector<int> problemLines;
};

// GoogleTest finds this by argument lookup and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

// Starts from the defaults, so a case names just the settings its text changes. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
WindowSettings With(void (*change)(WindowSettings&)) {
  WindowSettings settings;
  change(settings);
  return settings;
}

class ParseWindowSettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(ParseWindowSettingsTest, SetsWhatItUnderstandsAndReportsTheRestByLine) {
  const SettingsCase& c = GetParam();
  std::vector<SettingsProblem> problems;
  const WindowSettings got = ParseWindowSettings(c.text, problems);
  EXPECT_EQ(got.scale, c.expected.scale);
  EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
  EXPECT_EQ(got.scaling, c.expected.scaling);
  // Compares the whole table, so a line that bound a second key by mistake, or lost a default
  // binding, fails here as well.
  EXPECT_EQ(got.keys, c.expected.keys);
  EXPECT_EQ(got.pad, c.expected.pad);
  std::vector<int> lines;
  for (const SettingsProblem& problem : problems) {
    lines.push_back(problem.line);
    EXPECT_FALSE(problem.what.empty());
  }
  // Compares order as well as content: a problem reported twice, left out or out of turn fails.
  EXPECT_EQ(lines, c.problemLines);
}

INSTANTIATE_TEST_SUITE_P(Files, ParseWindowSettingsTest,
                         testing::Values(SettingsCase{"Empty", "", {}, {}},
                                         SettingsCase{"Good",
                                                      "# velmor\n"
                                                      "scale = 3\n"
                                                      "  FullScreen=yes   # on the big screen\n"
                                                      "scaling = Nearest\n"
                                                      "; another kind of comment\n"
                                                      "key.W = up\n"
                                                      "key.space = ENTER\n"
                                                      "pad.b = escape\n"
                                                      "pad.back = none\n",
                                                      With([](WindowSettings& s) {
                                                        s.scale = 3;
                                                        s.fullscreen = true;
                                                        s.scaling = Scaling::Nearest;
                                                        // Bindings are indexed by scancode, which stands for
                                                        // a key's physical position and not for the letter
                                                        // the layout puts there.
                                                        s.keys[SDL_SCANCODE_W] = keys::kUp;
                                                        s.keys[SDL_SCANCODE_SPACE] = keys::kEnter;
                                                        s.pad[SDL_CONTROLLER_BUTTON_B] =
                                                            keys::kEscape;
                                                        s.pad[SDL_CONTROLLER_BUTTON_BACK] = "";
                                                      }),
                                                      {}},
                                         // Each bad line is skipped; a later good line for the same
                                         // setting still counts.
                                         SettingsCase{"MalformedLines",
                                                      "scale = 3\n"
                                                      "scale = 0\n"
                                                      "scale = 17\n"
                                                      "scale = three\n"
                                                      "fullscreen = maybe\n"
                                                      "scaling = blurry\n"
                                                      "just some words\n"
                                                      "= 3\n"
                                                      "scale =\n"
                                                      "fullscreen = on\n",
                                                      With([](WindowSettings& s) {
                                                        s.scale = 3;
                                                        s.fullscreen = true;
                                                      }),
                                                      {2, 3, 4, 5, 6, 7, 8, 9}},
                                         SettingsCase{"UnknownNames",
                                                      "volume = 11\n"
                                                      "key.NoSuchKey = up\n"
                                                      "key.W = jump\n"
                                                      "pad.z = enter\n"
                                                      "pad.dpup = enter\n"
                                                      "pad.a = fly\n"
                                                      "scaling = sharp\n",
                                                      {},
                                                      {1, 2, 3, 4, 5, 6}},
                                         SettingsCase{"DosLineEnds",
                                                      "scale = 2\r\nfullscreen = yes\r\n",
                                                      With([](WindowSettings& s) {
                                                        s.scale = 2;
                                                        s.fullscreen = true;
                                                      }),
                                                      {}}),
                         test::CaseName());

// What a broken file costs is bounded: the messages, and the text held.
struct CostCase {
  const char* name;
  std::string text;
  // Empty when scale is left at its default, which holds no value.
  std::optional<int> scale;  // what the file's good lines come to
  std::size_t messages;
  std::string lastMessage;  // what the last message says, after "FILE"
};

void PrintTo(const CostCase& c, std::ostream* out) { *out << c.name; }

std::string Repeated(std::string_view line, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += line;
  return text;
}

class SettingsCost : public testing::TestWithParam<CostCase> {};

TEST_P(SettingsCost, ReportsAndHoldsABoundedAmount) {
  const CostCase& c = GetParam();
  const test::TempFolder folder("settings");
  const std::filesystem::path file = folder / "settings.ini";
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before it is loaded. Binary mode keeps each "\n" one byte on every platform;
  // otherwise the cases built to sit exactly on a size limit could go over it.
  std::ofstream(file, std::ios::binary) << c.text;
  std::vector<std::string> messages;
  EXPECT_EQ(LoadWindowSettings(file, messages).scale, c.scale);
  ASSERT_EQ(messages.size(), c.messages) << testing::PrintToString(messages);
  // The cases that expect no message have nothing for back() to return, and their lastMessage goes
  // unchecked.
  if (!messages.empty()) {
    EXPECT_EQ(messages.back(), file.string() + c.lastMessage);
  }
  // The path is part of each message and counts towards the 200. A message that quoted LongLine's
  // 5000 characters back would fail here.
  for (const std::string& message : messages) EXPECT_LT(message.size(), 200u) << message;
}

// The sizes are chosen around the limits. ManyBadLines has 25 bad lines: 20 messages and one for
// the other 5 make 21. In LongestLine "scale = 3 #" is 11 characters, so the padding brings the
// line to exactly kMaxSettingsLine, which is still accepted. In LargestFile "scale = 2\n" is 10
// bytes and two-byte comment lines fill the rest up to kMaxSettingsBytes. HugeFile is 10 + 2 *
// 1048576 = 2097162 bytes. When a limit changes, the numbers in the expected messages must change
// with it.
INSTANTIATE_TEST_SUITE_P(
    BrokenFiles, SettingsCost,
    testing::Values(
        // The first 20 bad lines, then their count; the good line after
        // them still counts.
        CostCase{"ManyBadLines", Repeated("bad\n", 25) + "scale = 2\n", 2, 21,
                 ": and 5 more lines that cannot be understood, which change nothing"},
        // Not quoted back; the lines around it count.
        CostCase{"LongLine",
                 "scale = 2\nscaling = " + std::string(5000, 'x') + "\nfullscreen = 1\n", 2, 1,
                 ":2: longer than 1024 characters"},
        CostCase{"LongestLine", "scale = 3 #" + std::string(kMaxSettingsLine - 11, ' ') + "\n", 3,
                 0, ""},
        // Two megabytes of bad lines: one message, and the defaults, also
        // for a good first line.
        CostCase{"HugeFile", "scale = 2\n" + Repeated("x\n", 1024 * 1024), std::nullopt, 1,
                 ": larger than 64 KiB, which no settings file needs; the default settings are "
                 "used"},
        CostCase{"LargestFile", "scale = 2\n" + Repeated("#\n", (kMaxSettingsBytes - 10) / 2), 2, 0,
                 ""}),
    test::CaseName());

// Takes one path through three states in turn: absent, a file with one bad line, and a directory.
// The order matters, since each step builds on what the one before left on disk.
TEST(LoadWindowSettings, NamesTheFileAndTheLineOfEachProblem) {
  const test::TempFolder temporary("settings");
  const std::filesystem::path& folder = temporary.Path();
  // Opening an output stream creates a file but no folders, so the write further down needs this
  // one to exist.
  std::filesystem::create_directories(folder / "velmor");
  const std::filesystem::path file = SettingsFile(folder);
  EXPECT_EQ(file, folder / "velmor" / "settings.ini");

  std::vector<std::string> messages;
  EXPECT_EQ(LoadWindowSettings(file, messages).scale, std::nullopt);
  EXPECT_TRUE(messages.empty()) << "no file is no problem";

  // The carriage return must not become part of the value: the message expected below quotes
  // "huge" with nothing after it.
  std::ofstream(file, std::ios::binary) << "scale = 2\r\nscale = huge\r\n";
  EXPECT_EQ(LoadWindowSettings(file, messages).scale, 2);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            file.string() + ":2: scale takes a whole number from 1 to 16, not \"huge\"");

  // Emptied so that the count below covers the next load alone.
  messages.clear();
  std::filesystem::remove(file);
  // A directory under the file's name exists but cannot be read as settings, so unlike an absent
  // file it has to be reported. The file must be removed first, as a directory cannot be created
  // in its place.
  std::filesystem::create_directory(file);
  EXPECT_EQ(LoadWindowSettings(file, messages).scale, std::nullopt);
  ASSERT_EQ(messages.size(), 1u);
  // The rest of the text is left open. The space after the colon shows that the message is about
  // the file as a whole, since one about a line would have its number there.
  EXPECT_TRUE(messages[0].starts_with(file.string() + ": ")) << messages[0];
}

}  // namespace
}  // namespace velmor::sdl

#endif  // VELMOR_HAVE_SDL
