// velmor-check, run as the real command on fixture worlds: a world with
// everything the program names gives no finding, and each world of the
// table carries one fault and gives exactly its finding.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/support/stand_in_battle.h"
#include "tests/support/story_world.h"
#include "tests/support/tool_run.h"

namespace velmor::test {
namespace {

// Runs velmor-check with --json on the written world and hands back its report for the tests to
// compare. The world must already be on disk, since the tool reads files, not the fixture object.
// The exit status is copied into the report, so one JSON value carries both results, and each
// finding loses its path once that has been checked here.
nlohmann::json Check(const FixtureWorld& world, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {world.Drive().string(), "--json"};
  // Extra arguments follow the drive and --json, so a caller can add an option with its value,
  // such as --sources and a folder.
  args.insert(args.end(), extra.begin(), extra.end());
  const ToolResult run = RunWorldTool("velmor-check", args);
  // Status 1 is a normal result here: the tool gives it when a finding is an error, and 0 when
  // there are only warnings or nothing at all. Another status means the tool did not finish its
  // check, and its error text is then the useful thing to print.
  EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << run.err;
  // The last argument turns off exceptions: output that is no JSON gives a discarded value instead
  // of a throw, so the expectation below can show what the tool wrote to both streams.
  nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(report.is_discarded()) << run.out << run.err;
  // Each finding's path is its file beneath the game directory as given (or
  // a file of the sources); the tables compare the rest.
  for (nlohmann::json& finding : report["findings"]) {
    // The name is copied out as a string, because it is needed for both comparisons and for the
    // prefix test.
    const std::string file = finding["file"];
    // rfind with position 0 can match only at the very start, so this asks whether the name begins
    // with the fixture's root. A name that does not, such as portal.dat, is relative to the game
    // directory; one that does is the full name of a file of the sources.
    if (file.rfind(world.Root().string(), 0) != 0) {
      EXPECT_EQ(finding["path"], (world.GameDir() / file).string());
    } else {
      // A sources file lies outside the game directory, so its path and its name are the same full
      // path.
      EXPECT_EQ(finding["path"], file);
    }
    // The path holds the fixture's own directory, which the tables cannot know beforehand. With it
    // gone, a finding is exactly severity, file, line and message, and can be compared as a whole.
    finding.erase("path");
  }
  // The key is added by this function and is not part of what the tool prints; a test that wants
  // the status reads it from the report.
  report["exitStatus"] = run.exitStatus;
  return report;
}

// Builds the body of a uniform file, for example 240 lines of "1" for a map of tile 1. The count
// must not be negative, as the cast would turn it into a huge size.
std::vector<std::string> Lines(int count, const std::string& line) {
  return std::vector<std::string>(static_cast<std::size_t>(count), line);
}

// This is the base of the tables below: the plain story world must give an empty list, or a world
// with one planted fault could not give exactly one finding. A new check that trips on the story
// world shows up here first.
TEST(WorldChecker, FindsNothingInAWorldWithEverythingTheProgramNames) {
  FixtureWorld world;
  MakeStoryWorld(world);
  world.Write();
  const nlohmann::json report = Check(world);
  EXPECT_EQ(report["findings"], nlohmann::json::array()) << report.dump(2);
  EXPECT_EQ(report["exitStatus"], 0);
}

TEST(WorldChecker, TakesTheBundledBattleProgramForAWorldWithEncounters) {
  FixtureWorld world;
  MakeStoryWorld(world);
  // The lines are the map's header, the number of monster kinds (1), the encounter rate (10), and
  // then one monster in four lines: name, code, first value 5, second value 7. A rate above 0 with
  // a full record makes mud1 a map that needs battle.exe.
  world.File("rndbattl.dat", "//mud1\n1\n10\nRat\nRT\n5\n7\n").Write();
  // The program is put in place after Write, directly for the world on disk. The table of single
  // faults uses PlaceBundledBattle instead, which adds the file to the world before it is written.
  PlaceRealBattle(world);
  const nlohmann::json report = Check(world);
  EXPECT_EQ(report["findings"], nlohmann::json::array()) << report.dump(2);
}

// A launcher of the bundled battle program by its absolute path, as the
// installed world's battle.exe is, is that program.
TEST(WorldChecker, TakesALauncherOfTheBundledBattleProgramForIt) {
  FixtureWorld world;
  MakeStoryWorld(world);
  world.File("rndbattl.dat", "//mud1\n1\n10\nRat\nRT\n5\n7\n").Write();
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before its mode is changed and the tool reads it. The single quotes keep a path with blanks in
  // one piece, and "$@" hands the arguments on unchanged.
  std::ofstream(world.GameDir() / "battle.exe")
      << "#!/bin/sh\nexec '" << RealBattleProgram().string() << "' \"$@\"\n";
  // A file made by a stream has no x bit, and a battle.exe without one is an error of its own. The
  // add option keeps the read and write bits the file already has.
  std::filesystem::permissions(world.GameDir() / "battle.exe", std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::add);
  const nlohmann::json report = Check(world);
  EXPECT_EQ(report["findings"], nlohmann::json::array()) << report.dump(2);
}

// A world of frst1 alone can only show the menus' labels: the story's
// labels are no fault of it, a menu's label still is.
TEST(WorldChecker, ReportsOnlyTheLabelsItsMapsCanShow) {
  FixtureWorld world;
  MakeStoryWorld(world);
  // The portal file is a lone section of frst1 with its end line directly after the header, so no
  // other map can be reached. speech.dat keeps NotProgrammed but lacks ConfirmQuit, which the main
  // menu's Quit needs on whatever map the hero stands.
  world.Portals("//frst1\n\\\\\n").File("speech.dat", "//NotProgrammed\nNot yet.\n///\n").Write();
  const nlohmann::json report = Check(world);
  // Only errors are gathered, since a world without a way to the story's maps also gets a warning
  // at portal.dat, which is the subject of the next test and not of this one.
  nlohmann::json errors = nlohmann::json::array();
  for (const nlohmann::json& finding : report["findings"]) {
    if (finding["severity"] == "error") errors.push_back(finding);
  }
  // Comparing the whole list shows two things at once: the menu's label is reported, and a label
  // such as GotAxe, missing from this speech.dat too, is not, because ug3 cannot be reached.
  EXPECT_EQ(errors, nlohmann::json::parse(R"([{"severity": "error", "file": "speech.dat",
      "line": null, "message": "there is no section //ConfirmQuit for the main menu's Quit; the game stops when it looks for it"}])"))
      << report.dump(2);
}

// A world of its own, which leads nowhere the story goes, hears so once, and
// not at all once its world.txt says so; a setting world.txt does not know
// is named.
struct StoryLeftOut {
  // Becomes the name of the test case, so it has to be unique in the table and made of letters,
  // digits or underscores.
  const char* name;
  const char* worldFacts;  // nullptr: no world.txt
  // The whole expected list in the order the tool gives it; an empty array means that nothing may
  // be reported.
  nlohmann::json findings;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in a
// failure; without it the struct would be printed as raw bytes. It must therefore stay in the
// namespace of its type.
void PrintTo(const StoryLeftOut& c, std::ostream* out) { *out << c.name; }

// The empty body is enough: the base class supplies GetParam, and the world is built afresh inside
// the test, so the cases share no files.
class WorldLeavingOutTheStory : public ::testing::TestWithParam<StoryLeftOut> {};

TEST_P(WorldLeavingOutTheStory, IsToldOnceOrNotAtAll) {
  const StoryLeftOut& c = GetParam();
  FixtureWorld world;
  MakeStoryWorld(world);
  // Replaces the story's portals with an empty frst1 section, which cuts off the eight maps the
  // story uses although their files are still there.
  world.Portals("//frst1\n\\\\\n");
  // A null pointer leaves world.txt out altogether, which is a different case from a world.txt
  // that is there and says nothing.
  if (c.worldFacts != nullptr) world.File("world.txt", c.worldFacts);
  world.Write();
  // Only the findings are compared here, as the table holds no exit status.
  EXPECT_EQ(Check(world)["findings"], c.findings);
}

// The three cases are silence (one warning), the right line (nothing) and a mistyped one. "story:
// none" gives an error at its line and still leaves the warning, since a setting that is not
// understood does not switch it off. The raw strings use the delimiter j because one message
// contains a closing bracket followed by a quote, which would end a plain raw string early.
INSTANTIATE_TEST_SUITE_P(
    WorldChecker, WorldLeavingOutTheStory,
    ::testing::Values(
        StoryLeftOut{"Unsaid", nullptr,
                     nlohmann::json::parse(R"j([{"severity": "warning", "file": "portal.dat",
      "line": null, "message": "no portal leads from frst1 to any of the story's maps (frst2, mud2, ug3, maze1, maze3, mud1, mud3, hdt1top), so none of its events happens; a world of its own says so with the line \"story none\" in world.txt of its sources"}])j")},
        StoryLeftOut{"SaidInWorldTxt", "# a world of its own\nstory none\n",
                     nlohmann::json::array()},
        StoryLeftOut{"MistypedInWorldTxt", "story: none\n",
                     nlohmann::json::parse(R"j([{"severity": "error", "file": "world.txt",
      "line": 1, "message": "not a setting of world.txt; the one there is: story none (or told)"},
      {"severity": "warning", "file": "portal.dat", "line": null, "message": "no portal leads from frst1 to any of the story's maps (frst2, mud2, ug3, maze1, maze3, mud1, mud3, hdt1top), so none of its events happens; a world of its own says so with the line \"story none\" in world.txt of its sources"}])j")}),
    CaseName());

// The game takes the two lines after a header of its map as the section's
// numbers, whatever they hold, and compares only the lines after them with
// the header: a number line that reads like a header opens no section.
TEST(WorldChecker, TakesTheTwoLinesAfterAnEncounterHeaderAsItsNumbers) {
  FixtureWorld world;
  MakeStoryWorld(world);
  // mud2: 1 kind, a rate of 0 (the rate line starts with no number).
  world.File("rndbattl.dat", "free text\n//mud2\n1\n//mud2\n").Write();
  EXPECT_EQ(Check(world)["findings"], nlohmann::json::parse(R"([{"severity": "warning",
      "file": "rndbattl.dat", "line": 4, "message": "the encounter rate of mud2, \"//mud2\", is no number; the game takes it as 0"}])"));
}

// A battle.exe the game cannot start (copied without its mode, say) stops
// the game at the first fight.
TEST(WorldChecker, NamesABattleProgramNobodyMayRun) {
  // The world is sound but for the mode, with real encounters on mud1 and the real program in
  // place, so the missing x bit is the only thing left to report.
  FixtureWorld world;
  MakeStoryWorld(world);
  world.File("rndbattl.dat", "//mud1\n1\n10\nRat\nRT\n5\n7\n").Write();
  PlaceRealBattle(world);
  // Without an option, permissions replaces the whole mode, so the x bits go and only the owner's
  // read bit stays. This must follow PlaceRealBattle, which puts the file there.
  std::filesystem::permissions(world.GameDir() / "battle.exe", std::filesystem::perms::owner_read);
  EXPECT_EQ(Check(world)["findings"], nlohmann::json::parse(R"([{"severity": "error",
      "file": "battle.exe", "line": null, "message": "nobody may run it (its mode has no x bit), but mud1 has encounters: the game cannot start it and stops with \"File not found\" at the first fight. chmod +x battle.exe, or build the world again"}])"));
}

// Checks the output meant for people, so it calls the tool directly rather than through Check,
// which asks for JSON. It also gives the game directory itself where Check gives the drive; both
// are accepted.
TEST(WorldChecker, SpeaksPlainTextWithoutJson) {
  FixtureWorld world;
  MakeStoryWorld(world);
  // Omit takes a file out of the world before it is written, so the tool meets a directory in
  // which speech.dat never existed.
  world.Omit("speech.dat").Write();
  const ToolResult run = RunWorldTool("velmor-check", {world.GameDir().string()});
  EXPECT_EQ(run.exitStatus, 1);
  // The exact text is compared, down to the last line end: path, severity and message on one line,
  // then the totals, with "1 error" in the singular and "0 warnings" in the plural.
  EXPECT_EQ(run.out, world.GameDir().string() +
                         "/speech.dat: error: the file is missing; every dialogue box reads it\n"
                         "1 error, 0 warnings\n");
}

TEST(WorldChecker, ComparesTheTileOrderWithTheWorldsSources) {
  FixtureWorld world;
  MakeStoryWorld(world);
  std::string list = "# number symbol file blocks art\n";
  for (int n = 1; n <= kStoryTiles; ++n) {
    // The sources swap tiles 2 and 3.
    const int file = n == 2 ? 3 : n == 3 ? 2 : n;
    // The symbol runs on from '!' by one character per tile, so the 68 tiles get 68 different
    // printable symbols, none of them a blank. The cast is needed because '!' + n - 1 is an int,
    // not a character.
    list += std::to_string(n) + " " + static_cast<char>('!' + n - 1) + " t" + std::to_string(file) +
            ".grh 0 t.png\n";
  }
  // The name is relative to the game directory, and two steps up from it is the fixture's root, so
  // the file lands in the folder named on the next line.
  world.File("../../sources/tiles.txt", list).Write();
  const std::string sources = (world.Root() / "sources").string();
  // The finding names a file of the sources, beneath the root, so Check takes its second branch
  // and expects the path to equal the name.
  const nlohmann::json report = Check(world, {"--sources", sources});
  // Tiles 2 and 3 are both out of order, yet one finding is expected: the first difference is
  // reported, and the one for tile 3, which follows from the same swap, is not.
  const nlohmann::json expected = {
      {"severity", "error"},
      {"file", sources + "/tiles.txt"},
      {"line", 3},
      {"message",
       "tile 2 is t3.grh here, but the game numbers t2.grh as tile 2 (the files' dates in "
       "tiles\\ give another order)"}};
  // json::array wraps the object in a list of one, the shape the report has, so a second finding
  // would fail the comparison as surely as a missing one.
  EXPECT_EQ(report["findings"], nlohmann::json::array({expected})) << report.dump(2);
}

// The world is never written here; only its root serves as a place for a folder that looks like
// sources. This is a wrong argument and not a finding, so the answer comes on the error stream and
// Check, which expects a JSON report, is not used.
TEST(WorldChecker, SaysThatAFolderOfSourcesIsNoGameDirectory) {
  FixtureWorld scratch;
  const std::filesystem::path sources = scratch.Root() / "src";
  // create_directories also makes the src folder above art, which must exist before tiles.txt can
  // be opened in the next statement.
  std::filesystem::create_directories(sources / "art");
  std::ofstream(sources / "tiles.txt") << "1 . grass.grh 0 grass.png\n";
  const ToolResult run = RunWorldTool("velmor-check", {sources.string()});
  EXPECT_EQ(run.exitStatus, 1);
  // The folder appears twice in the text, once as what was given and once inside the command that
  // would build it, so the user can copy that command and need only fill in the drive.
  EXPECT_EQ(run.err, "velmor-check: " + sources.string() +
                         ": a world's sources (tiles.txt, art/, maps/), not a game directory; "
                         "build them with velmor-build-world " +
                         sources.string() + " DRIVE_DIR and give DRIVE_DIR\n");
}

// A text file saved with LF line ends: the cause is the first finding of its
// file, whatever symptoms follow it.
struct LineFeedCase {
  // The file relative to the game directory; it is used to find the file on disk, to pick its
  // findings from the report, and, with other characters replaced, to name the case.
  const char* file;
  // The severity depends on the file: for a map or the palette the line ends are an error, for
  // walk.dat or boundary.lst only a warning.
  const char* severity;
};

// Shows the file's name instead of raw bytes when a case fails; as with the other table, it stands
// beside its type so that GoogleTest finds it.
void PrintTo(const LineFeedCase& c, std::ostream* out) { *out << c.file; }

// One case to a file: each builds the whole world again and spoils a single file, so the findings
// of one case cannot reach another.
class LineFeedsAlone : public ::testing::TestWithParam<LineFeedCase> {};

TEST_P(LineFeedsAlone, AreNamedAsTheCause) {
  FixtureWorld world;
  MakeStoryWorld(world);
  // The story world is given encounters and a filled walk.dat here, so that the two files have
  // lines whose ends can be spoiled. Their contents are valid, which leaves the line ends as the
  // root of whatever is reported.
  world.File("rndbattl.dat", "//mud1\n1\n10\nRat\nRT\n5\n7\n")
      .File("walk.dat", "frst1,0,0\nstory,0,0\nstory,0,0\nstory,0,0\n")
      .Write();
  // mud1 has encounters now, so without the program battle.exe would be reported as well.
  PlaceRealBattle(world);
  const std::filesystem::path file = world.GameDir() / GetParam().file;
  // Binary mode keeps the bytes as they are on disk, so that a carriage return is neither dropped
  // on reading nor put back on writing.
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The same file is opened for writing below, so the reader lets go of it first.
  in.close();
  // Takes out the carriage return of one line end at a time and searches again from the start.
  // Each round makes the text one byte shorter, so the loop ends, and it ends only when no CR LF
  // pair is left.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  // Opening for output empties the old file first, so the shorter text leaves no remains of the
  // longer one. The temporary stream closes at the end of the statement, before the tool runs.
  std::ofstream(file, std::ios::binary) << text;

  const nlohmann::json report = Check(world);
  // Stays null until a finding of the spoiled file turns up, which tells a file without findings
  // from one with the wrong finding.
  nlohmann::json first;
  for (const nlohmann::json& finding : report["findings"]) {
    // The loop stops at the first match because the order is what is tested: symptoms may follow,
    // in this file or in others, but the cause has to come before them.
    if (finding["file"] == GetParam().file) {
      first = finding;
      break;
    }
  }
  // An ASSERT and not an EXPECT, as the lines below read members of the finding, which a null
  // value does not have. The whole report is printed to show what came instead.
  ASSERT_FALSE(first.is_null()) << report.dump(2);
  EXPECT_EQ(first["severity"], GetParam().severity);
  EXPECT_EQ(first["line"], 1);
  // Only part of the message is compared, as the rest may differ from file to file.
  EXPECT_NE(first["message"].get<std::string>().find("the line ends in LF alone"),
            std::string::npos)
      << first;
}

// The table covers the files that are read line by line, with a map standing for the maps. The
// severities are those of the cause, whatever the symptoms after it weigh.
INSTANTIATE_TEST_SUITE_P(
    WorldChecker, LineFeedsAlone,
    ::testing::Values(LineFeedCase{"portal.dat", "error"}, LineFeedCase{"speech.dat", "error"},
                      LineFeedCase{"colors.pal", "error"}, LineFeedCase{"maps/mud1.map", "error"},
                      LineFeedCase{"rndbattl.dat", "warning"}, LineFeedCase{"walk.dat", "warning"},
                      LineFeedCase{"boundary.lst", "warning"}),
    [](const auto& param) {
      // Test names may hold only letters, digits and underscores, so "maps/mud1.map" becomes
      // "maps_mud1_map".
      std::string name = param.param.file;
      for (char& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may have.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// One row of the fault table: how to spoil the story world, and the single finding, in its four
// parts, that must come of it.
struct FaultCase {
  // The name of the case in the test's output, again unique and free of blanks and signs.
  const char* name;
  // Called with the story world before it is written, so it can replace, add or leave out files.
  // It must cause one finding only; where a change would draw a second one, the row also repairs
  // that.
  std::function<void(FixtureWorld&)> plant;
  // Also decides the exit status expected: "error" means 1, "warning" means 0.
  const char* severity;
  // Relative to the game directory with forward slashes. It may name a folder, such as tiles, or a
  // file that does not exist.
  const char* file;
  int line;  // 0: none
  // The message in full. It is compared exactly, so a change of wording in the tool has to be made
  // here too.
  const char* message;
};

// Carries the table's rows; the state of a case lives in the test body.
class OneFault : public ::testing::TestWithParam<FaultCase> {};

// The order is fixed: the sound world first, then the fault over it, then Write. A fault planted
// earlier would be overwritten by the story's files, and one planted later would not reach the
// disk.
TEST_P(OneFault, GivesExactlyItsFinding) {
  const FaultCase& fault = GetParam();
  FixtureWorld world;
  MakeStoryWorld(world);
  fault.plant(world);
  world.Write();
  // A battle program planted is one the game can start.
  if (std::filesystem::exists(world.GameDir() / "battle.exe")) {
    // Without the x bit a planted battle.exe would give the error that nobody may run it, and the
    // row's own finding would not stand alone.
    std::filesystem::permissions(world.GameDir() / "battle.exe", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  }
  const nlohmann::json report = Check(world);
  const nlohmann::json expected = {
      {"severity", fault.severity},
      {"file", fault.file},
      {"line", fault.line > 0 ? nlohmann::json(fault.line) : nlohmann::json(nullptr)},
      {"message", fault.message}};
  // Equality with a list of one makes each row test two things: the fault is found, and nothing
  // else in the world is blamed for it.
  EXPECT_EQ(report["findings"], nlohmann::json::array({expected})) << report.dump(2);
  // Warnings alone leave the status at 0, so a script that runs the tool stops only for errors.
  EXPECT_EQ(report["exitStatus"], std::string(fault.severity) == "error" ? 1 : 0);
}

// `map` of tile 1 but for the cell lines given (cell index, line text).
void MapOfTile1With(FixtureWorld& world, const std::string& map,
                    const std::vector<std::pair<int, std::string>>& cells) {
  std::vector<std::string> lines = Lines(240, "1");
  // The index must lie within 0 to 239, as it is not checked. The text may be anything, which lets
  // a row plant a cell that is no number.
  for (const auto& [cell, text] : cells) lines[static_cast<std::size_t>(cell)] = text;
  world.MapLines(map, lines);
}

// Gives the cell of `map` tile 2, which boundary.lst marks as blocking.
void BlockCell(FixtureWorld& world, const std::string& map, int row, int column) {
  // Writes two files: the map, with 1 everywhere but in the one cell, and boundary.lst. A row that
  // needs either of them changed further has to do so after this call, or its change is lost.
  std::vector<std::string> cells = Lines(240, "1");
  // Row 5, column 5 is index 105. Tile 2 is used because tile 1 fills the rest of the map and must
  // stay passable.
  cells[static_cast<std::size_t>(row * 20 + column)] = "2";
  world.MapLines(map, cells);
  std::string marks;
  // One mark for each of the 68 tiles, on a line of its own: a shorter or longer list would draw a
  // finding about its length.
  for (int tile = 1; tile <= kStoryTiles; ++tile) marks += tile == 2 ? "1\n" : "0\n";
  world.File("boundary.lst", marks);
}

// A .grh image of one colour.
std::string SolidImage(int width, int height, std::uint8_t colour) {
  // The pixels must be exactly width times height. On disk come 7 bytes of header and 4 of width
  // and height before them, so a 16x16 image has 267 bytes and a 16x8 one 139.
  return GrhFile(width, height,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(width * height), colour));
}

// Lines of StoryPortals(): frst1's section (a header, eight portals, an end
// line), then frst2's (six lines), then mud1's header.
constexpr int kMud1Section = 1 + 8 * 4 + 1 + 6 + 1;

// Plants `directive` for mud1's one portal, the one on kMud1Section + 1.
std::function<void(FixtureWorld&)> Mud1Directive(std::string directive) {
  // The text is captured by value, because the returned function runs long after the parameter is
  // gone, when the test calls it.
  return [directive](FixtureWorld& w) {
    std::string text = StoryPortals();
    // The search for the directive starts at mud1's header, since the same directive also stands
    // in sections before it. The 11 characters replaced are the directive without its line end, so
    // a new one of another length still fills just that line, number 45.
    text.replace(text.find("MOVETO06093", text.find("//mud1")), 11, directive);
    w.Portals(text);
  };
}

// One more portal, its four lines, for hdt1top, the last map of portal.dat.
std::function<void(FixtureWorld&)> LastMapsPortal(std::string portal) {
  // As above, captured by value for a later call. The text has to be four complete lines, or the
  // section's line count would be a fault of its own.
  return [portal](FixtureWorld& w) {
    std::string text = StoryPortals();
    text.insert(text.rfind("\\\\\n"), portal);
    w.Portals(text);
  };
}

// The bundled battle program as the world's battle.exe, for a world whose
// encounters must be able to fight.
void PlaceBundledBattle(FixtureWorld& world) {
  // Reads the program byte by byte, in binary mode, so that the copy is identical; a changed copy
  // would be reported as a program of the world's own. The x bit is not copied and is set by the
  // test after Write.
  std::ifstream battle(RealBattleProgram(), std::ios::binary);
  world.RawFile("battle.exe", std::string(std::istreambuf_iterator<char>(battle),
                                          std::istreambuf_iterator<char>()));
}

// walk.dat of the story's three placeholders after `first`, then `more`.
std::function<void(FixtureWorld&)> WalkFile(std::string first, std::string more) {
  return [first, more](FixtureWorld& w) {
    w.File("walk.dat", first + "story,0,0\nstory,0,0\nstory,0,0\n" + more);
  };
}

// colors.pal of 256 groups 0,1,2,3, the tenth (on line 10) replaced by `group`.
std::function<void(FixtureWorld&)> PaletteWithTenthGroup(std::string group) {
  // The group may hold more or fewer than four numbers, as one row needs five. The others keep
  // their four, so the rest of the palette stays sound.
  return [group](FixtureWorld& w) {
    std::string text;
    for (int i = 0; i < 256; ++i) text += (i == 9 ? group : "0,1,2,3") + "\n";
    w.File("colors.pal", text);
  };
}

// Each row is one world. Lines of portal.dat are given from kMud1Section, which is 41: the
// sections after frst1 take six lines each, so frst2's header is at 41 - 6 = 35, and hdt1top's at
// 41 + 6 * 6 = 77. Rows that insert or remove lines count from where the text stands after the
// change.
INSTANTIATE_TEST_SUITE_P(
    WorldChecker, OneFault,
    ::testing::Values(
        FaultCase{"ShortMap", [](FixtureWorld& w) { w.MapLines("frst2", Lines(230, "1")); },
                  "error", "maps/frst2.map", 230,
                  "the map ends after 230 lines; the game reads 240, one per cell, and stops at "
                  "the end of the file"},
        FaultCase{"PortalToNoMap", LastMapsPortal("11\n1\nfrst9\nMOVETO06093\n"),
                  "error", "portal.dat", kMud1Section + 6 * 6 + 7,
                  "the portal at row 11, column 1 of hdt1top leads to \"frst9\", which names no "
                  "map: maps\\frst9.map is missing"},
        FaultCase{"TileWithoutEntry",
                  [](FixtureWorld& w) {
                    MapOfTile1With(w, "mud1", {{45, "99 and a word"}, {46, "99"}});
                  },
                  "error", "maps/mud1.map", 46,
                  "the cell at row 2, column 5 shows tile 99, which has no entry in the "
                  "catalogue (tiles\\ holds 68 tiles) (and 1 more cells)"},
        FaultCase{"CellThatIsNoNumber",
                  [](FixtureWorld& w) { MapOfTile1With(w, "mud1", {{21, "x1"}}); },
                  "error", "maps/mud1.map", 22,
                  "the cell at row 1, column 1 holds \"x1\", which the game reads as tile 0, "
                  "which has no entry in the catalogue (tiles\\ holds 68 tiles)"},
        FaultCase{"TileImageCutShort",
                  [](FixtureWorld& w) {
                    // A whole 16x16 tile file has 267 bytes; the first 100 keep the header, which
                    // still promises the full image.
                    w.RawFile("tiles/t2.grh", SolidTileFile(3).substr(0, 100));
                    // The finding is expected at the map cell that shows the tile, not at the
                    // image file, so ug3 is given a cell of tile 2.
                    MapOfTile1With(w, "ug3", {{0, "2"}});
                  },
                  "error", "maps/ug3.map", 1,
                  "the cell at row 0, column 0 shows tile 2, whose image tiles\\t2.grh is cut "
                  "short: it holds fewer bytes than its header promises"},
        FaultCase{"TileImageEmpty",
                  [](FixtureWorld& w) {
                    // An empty file has no header to judge by, so it has a message of its own,
                    // apart from the one for an image cut short.
                    w.RawFile("tiles/t2.grh", "");
                    MapOfTile1With(w, "ug3", {{0, "2"}});
                  },
                  "error", "maps/ug3.map", 1,
                  "the cell at row 0, column 0 shows tile 2, whose image tiles\\t2.grh is empty"},
        FaultCase{"TileImageWithoutItsSize",
                  [](FixtureWorld& w) {
                    // A payload of 2 bytes, which cannot hold the width and the height.
                    const std::string header =
                        SolidTileFile(3).substr(0, 5) + std::string("\x02\0", 2);
                    // The two-byte strings are built with an explicit length, because each ends in
                    // a zero byte, at which a plain C string would stop.
                    w.RawFile("tiles/t2.grh", header + std::string("\x80\0", 2));
                    MapOfTile1With(w, "ug3", {{0, "2"}});
                  },
                  "error", "maps/ug3.map", 1,
                  "the cell at row 0, column 0 shows tile 2, whose image tiles\\t2.grh has a "
                  "payload too short to hold an image's width and height"},
        FaultCase{"MapWithoutSection",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    // Renames the section without moving a line: seven characters are replaced by
                    // seven. mud1 is still reached from frst1, so its missing section matters.
                    text.replace(text.find("//mud1\n"), 7, "//mud9\n");
                    w.Portals(text);
                  },
                  "error", "portal.dat", 0,
                  "there is no section \"//mud1\" for the map mud1; the game reads to the end of "
                  "the file looking for it and stops"},
        FaultCase{"SectionWithoutEndLine",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    // The last three characters are the two backslashes and the line feed of
                    // hdt1top's end line, so the file stops after the last portal's directive.
                    w.Portals(text.substr(0, text.size() - 3));
                  },
                  "error", "portal.dat", 2 + 4 * 8 + 1 + 7 * 6,
                  "the section \"//hdt1top\" has no end line holding \\\\; the game reads past "
                  "the end of the file"},
        FaultCase{"SectionEndMissingBeforeTheNext",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    text.erase(text.find("\\\\\n", text.find("//frst2")), 3);
                    w.Portals(text);
                  },
                  "error", "portal.dat", kMud1Section - 6,
                  "the section \"//frst2\" has no end line holding \\\\ before the next header "
                  "(line 40, \"//mud1\"); the game reads on and takes the lines after it as "
                  "portals of frst2"},
        FaultCase{"SectionOver960Lines",
                  [](FixtureWorld& w) {
                    std::string portals;
                    // 241 portals of four lines are 964 lines, past the table's 960 even before
                    // frst2's own portal is counted. They lead back to frst1 like that portal, so
                    // nothing but their number is wrong.
                    for (int n = 0; n < 241; ++n) portals += "11\n0\nfrst1\nMOVETO06093\n";
                    std::string text = StoryPortals();
                    // The position after the header's line feed is the start of the section's
                    // first portal line.
                    text.insert(text.find("\n", text.find("//frst2")) + 1, portals);
                    w.Portals(text);
                  },
                  "error", "portal.dat", kMud1Section - 6,
                  "the section \"//frst2\" runs for more than 960 lines before its end line; the "
                  "game's table holds 960 (240 portals) and it stops with \"Subscript out of "
                  "range\""},
        FaultCase{"PortalHeaderWithATrailingBlank",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    // The line feed is part of the search so that the blank goes between the name
                    // and the end of the line.
                    text.replace(text.find("//frst2\n"), 8, "//frst2 \n");
                    w.Portals(text);
                  },
                  "error", "portal.dat", kMud1Section - 6,
                  "the header of frst2 has blanks around it, so the game does not find it; it "
                  "reads to the end of the file looking for it and stops"},
        FaultCase{"NostayWithABlank",
                  Mud1Directive("NOSTAY "),
                  "warning", "portal.dat", kMud1Section + 4,
                  "the directive of the portal at row 11, column 0 of mud1 has a blank around "
                  "NOSTAY, so it is no directive: the hero keeps the place he stepped onto"},
        FaultCase{"MovetoWithoutDigits",
                  Mud1Directive("MOVETO6,9,3"),
                  "warning", "portal.dat", kMud1Section + 4,
                  "the directive of the portal at row 11, column 0 of mud1 needs five digits "
                  "after MOVETO (two of row, two of column, one of facing); \"MOVETO6,9,3\" "
                  "places the hero wrongly"},
        // Read as the game reads it: no facing 5.
        FaultCase{"MovetoOffTheFacings",
                  Mud1Directive("MOVETO06095"),
                  "warning", "portal.dat", kMud1Section + 4,
                  "the directive of the portal at row 11, column 0 of mud1 places the hero at row "
                  "6, column 9, facing 5; rows are 0 to 11, columns 0 to 19 and facings 1 to 4"},
        FaultCase{"PortalWithNoWayBack",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    text.insert(text.find("\\\\\n", text.find("//frst2")),
                                "11\n5\nmud1\nMOVETO05053\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", kMud1Section - 6 + 5,
                  "the portal at row 11, column 5 of frst2 leads to mud1, but no portal of mud1 "
                  "leads back to frst2"},
        // frst1's portals land on (5, 5). The one to frst2, in slot 1, meets a
        // later portal there; the one to mud1, in slot 5, does not meet the
        // portal on (5, 5) in slot 1 of mud1, which the scan has passed.
        FaultCase{"PortalThatChains",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    // A slot is a line's place in its section with the header as 0, so portals
                    // begin at 1, 5, 9 and so on. Here the portal on (5, 5) is the second of
                    // frst2, in slot 5, after slot 1 where the scan stands.
                    text.insert(text.find("\\\\\n", text.find("//frst2")),
                                "5\n5\nfrst1\nMOVETO06093\n");
                    // Put directly after the header, this portal is in slot 1 of mud1, before slot
                    // 5 where the scan stands. It is there to show that no second finding comes of
                    // it.
                    text.insert(text.find("//mud1\n") + 7, "5\n5\nfrst1\nMOVETO06093\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", 2,
                  "the portal at row 0, column 1 of frst1 lands the hero at row 5, column 5 of "
                  "frst2, where a later portal of frst2 (line 40) carries him straight on to "
                  "frst1"},
        FaultCase{"PortalLandingOnABlockingCell",
                  [](FixtureWorld& w) { BlockCell(w, "mud1", 5, 5); }, "warning", "portal.dat",
                  6,
                  "the portal at row 0, column 2 of frst1 lands the hero at row 5, column 5 of "
                  "mud1, on tile 2, which boundary.lst marks as blocking: the game takes his "
                  "step back there, so he stands one cell off the landing"},
        FaultCase{"PortalOverTheEdgeOntoABlockingCell",
                  [](FixtureWorld& w) {
                    // Row 11, column 0 is cell 220 of frst1, the corner where the hero comes out
                    // after the step over hdt1top's lower edge.
                    BlockCell(w, "frst1", 11, 0);
                    std::string text = StoryPortals();
                    // The 33 characters are hdt1top's header and its whole portal. Row 12 is one
                    // past the last row, and the empty directive leaves the landing to the game,
                    // which brings the row back to 11.
                    text.replace(text.find("//hdt1top\n11\n0\nfrst1\nMOVETO06093\n"), 33,
                                 "//hdt1top\n12\n0\nfrst1\n\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", kMud1Section + 6 * 6 + 1,
                  "the portal at row 12, column 0 of hdt1top leaves the hero over the edge, and "
                  "the game sets him at row 11, column 0 of frst1, on tile 2, which boundary.lst "
                  "marks as blocking: he stands on a cell he could never step onto"},
        FaultCase{"LabelMissing",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    // The last letter is dropped, so the section remains in the file under a name
                    // the program does not ask for; that stray section gives no finding.
                    text.replace(text.find("//GotAxe"), 8, "//GotAx");
                    w.File("speech.dat", text);
                  },
                  "error", "speech.dat", 0,
                  "there is no section //GotAxe for the axe in ug3; the game stops when it looks "
                  "for it"},
        FaultCase{"LabelWithABlank",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    text.replace(text.find("//GotAxe"), 8, "//GotAxe ");
                    w.File("speech.dat", text);
                  },
                  "error", "speech.dat", 25,
                  "the label line of GotAxe has blanks around it, so the game does not find it; "
                  "the axe in ug3 would stop the game"},
        FaultCase{"SectionWithoutTerminator",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    w.File("speech.dat", text.substr(0, text.size() - 4));
                  },
                  "error", "speech.dat", 45,
                  "the section //CHOP has no end line \"///\"; the game reads past the end of "
                  "the file"},
        FaultCase{"EncountersAndNoBattleProgram",
                  [](FixtureWorld& w) {
                    // The same encounters as in the tests above, but with no program planted. The
                    // finding belongs to battle.exe and so has no line; the place in rndbattl.dat
                    // is given in the message.
                    w.File("rndbattl.dat", "//mud1\n1\n10\nRat\nRT\n5\n7\n");
                  },
                  "error", "battle.exe", 0,
                  "the file is missing, but mud1 has encounters (rndbattl.dat:1); the game stops "
                  "at the first fight. velmor-build-world places the bundled battle program"},
        FaultCase{"BattleProgramOfTheWorldsOwn",
                  [](FixtureWorld& w) { w.RawFile("battle.exe", "#!/bin/sh\nexit 0\n"); },
                  "warning", "battle.exe", 0,
                  "not the bundled battle program. It is native code that the game runs with the "
                  "player's rights, and no rule of the game confines what it does: play this "
                  "world only if you trust whoever made its battle program"},
        // The installed world's launcher as it once was, which ran the
        // program at that place below wherever the world was copied.
        FaultCase{"LauncherOfAProgramBesideTheWorld",
                  [](FixtureWorld& w) {
                    w.RawFile("battle.exe",
                              "#!/bin/sh\nexec \"${0%/*}/../../../../libexec/velmor/battle\" "
                              "\"$@\"\n");
                  },
                  "warning", "battle.exe", 0,
                  "a launcher of ${0%/*}/../../../../libexec/velmor/battle, a program it finds "
                  "from where the world lies: in a copy of the world elsewhere it runs whatever "
                  "is at that place, with the player's rights. A launcher names the battle "
                  "program by its absolute path"},
        FaultCase{"LauncherOfAnotherProgram",
                  [](FixtureWorld& w) {
                    // The path is absolute, as a launcher's should be, so only the program it
                    // names is at fault.
                    w.RawFile("battle.exe", "#!/bin/sh\nexec '/srv/games/battle' \"$@\"\n");
                  },
                  "warning", "battle.exe", 0,
                  "a launcher of /srv/games/battle, which is not the bundled battle program: the "
                  "game runs that program with the player's rights at every fight"},
        FaultCase{"MonsterFirstValueTheBattleProgramCannotRead",
                  [](FixtureWorld& w) {
                    w.File("rndbattl.dat", "//mud1\n1\n10\nRat\nRT\nmany\n7\n");
                    std::ifstream battle(RealBattleProgram(), std::ios::binary);
                    // The program has to be there, or its absence would be reported too.
                    w.RawFile("battle.exe", std::string(std::istreambuf_iterator<char>(battle),
                                                        std::istreambuf_iterator<char>()));
                  },
                  "error", "rndbattl.dat", 6,
                  "the first value \"many\" of Rat is one the battle program cannot read (in the "
                  "passtuff.tmp the game writes for it, line 17 (\"many\") is not a number), so "
                  "it ends the fight without an answer (a monster is four lines: name, code, "
                  "first value, second value, and a line too many or too few above shifts "
                  "every record after it)"},
        FaultCase{"PortalRowNotANumber",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    // Ten characters are the header and the first row. The word is read as 0,
                    // which is the row that stood there, so the portal stays where it was and
                    // causes nothing further.
                    text.replace(text.find("//frst1\n0\n"), 10, "//frst1\nzero\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", 2,
                  "the row \"zero\" of the portal at row 0, column 1 of frst1 is no number; the "
                  "game takes it as 0"},
        FaultCase{"PortalRowBeyondTheGamesRange", LastMapsPortal("11\n1E39\nfrst1\n\n"),
                  "error", "portal.dat", kMud1Section + 6 * 6 + 5,
                  "a portal of hdt1top has a row or column beyond the game's range (about "
                  "3.4E+38); the game stops with \"Overflow\" at the first arrow key on "
                  "hdt1top"},
        FaultCase{"BlankLineAfterASectionHeader",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    text.replace(text.find("//mud1\n"), 7, "//mud1\n\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", kMud1Section + 1,
                  "a blank line right after the header of mud1 ends its portals before the "
                  "first: the portals below it never act"},
        FaultCase{"WalkTripleRowNotANumber",
                  [](FixtureWorld& w) { w.File("walk.dat", "frst1,x,3\n"); }, "warning",
                  "walk.dat", 1,
                  "the row \"x\" of the triple for frst1 is no number, so the game takes it as "
                  "0; a triple is map, row, column"},
        FaultCase{"WalkTripleShort",
                  [](FixtureWorld& w) { w.File("walk.dat", "frst1,2,3\nstory,0\n"); }, "warning",
                  "walk.dat", 2,
                  "the file ends in a triple of 2 fields; a triple is map, row, column"},
        FaultCase{"WalkLineOfFourFields",
                  [](FixtureWorld& w) { w.File("walk.dat", "frst1,2,3,4\nstory,0,0\n"); },
                  "warning", "walk.dat", 1,
                  "the line holds 4 fields; a triple is map, row, column, one to a line, and the "
                  "game reads the fields one after another, so every triple after this line is "
                  "read 1 field off"},
        FaultCase{"DialogueOfAWholePage",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    // The section's first line stays and "Another line." becomes five, which makes
                    // six lines, exactly one page. Five or seven would not fill the last page and
                    // give no warning.
                    text.replace(text.find("Another line.\n///\n//Scram1"), 13,
                                 "Two.\nThree.\nFour.\nFive.\nSix.");
                    w.File("speech.dat", text);
                  },
                  "warning", "speech.dat", 25,
                  "the section //GotAxe holds 6 lines, a whole number of pages of 6: the game "
                  "shows one more page after them, empty, and waits for one more key"},
        FaultCase{"EdgePortalBeyondABlockingCell",
                  [](FixtureWorld& w) {
                    // Tile 2 goes to row 0, column 15, the cell from which a step up would reach
                    // row -1.
                    BlockCell(w, "frst1", 0, 15);
                    std::string text = StoryPortals();
                    text.insert(text.find("\\\\\n"), "-1\n15\nfrst2\nNOSTAY\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", 34,
                  "the portal at row -1, column 15 of frst1 lies over the edge beside row 0, "
                  "column 15, whose tile 2 boundary.lst marks as blocking: the hero never stands "
                  "there to step over, so the portal never acts"},
        FaultCase{"DialogueLineWiderThanTheBox",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    text.replace(text.find("A line of CHOP."), 15, std::string(41, 'w'));
                    w.File("speech.dat", text);
                  },
                  "warning", "speech.dat", 46,
                  "a line of CHOP is 41 characters; a box line holds 39, so the rest wraps onto "
                  "the next row of the box"},
        FaultCase{"TileOfTheTransparentColour",
                  [](FixtureWorld& w) { w.RawFile("tiles/t5.grh", SolidTileFile(255)); }, "warning",
                  "tiles/t5.grh", 0,
                  "tile 5 has 256 pixels of colour 255, the sprites' transparent colour; a tile "
                  "is drawn whole, so they show as colour 255 of colors.pal"},
        FaultCase{"StartOnABlockingCell",
                  [](FixtureWorld& w) {
                    std::vector<std::string> cells = Lines(240, "1");
                    cells[6 * 20 + 9] = "2";
                    w.MapLines("frst1", cells);
                    std::vector<std::string> marks = Lines(kStoryTiles, "0");
                    // Index 1 is the mark of tile 2, since tiles are numbered from 1.
                    marks[1] = "1";
                    std::string text;
                    for (const std::string& mark : marks) text += mark + "\n";
                    w.File("boundary.lst", text);
                    // The ways back land beside the start.
                    std::string portals = StoryPortals();
                    // The loop ends because the new directive no longer contains the old one.
                    // Without the change the portals back to frst1 would set the hero on the
                    // blocked cell, and each of them would be a finding.
                    for (std::size_t at; (at = portals.find("MOVETO06093")) != std::string::npos;) {
                      portals.replace(at, 11, "MOVETO07093");
                    }
                    w.Portals(portals);
                  },
                  "warning", "maps/frst1.map", 130,
                  "the game starts the hero here, at row 6, column 9, on tile 2, which "
                  "boundary.lst marks as blocking: he stands on a cell he could never step onto "
                  "(give the cell a tile that passes, or open it in walk.dat)"},
        FaultCase{"EncounterHeaderAtTheEnd",
                  [](FixtureWorld& w) { w.File("rndbattl.dat", "free text\n//mud2\n3\n"); },
                  "error", "rndbattl.dat", 2,
                  "the header of mud2 stands among the last two lines; the game reads its two "
                  "numbers past the end of the file"},
        FaultCase{"FewerMonstersThanCounted",
                  [](FixtureWorld& w) { w.File("rndbattl.dat", "//mud2\n2\n10\nRat\nRT\n5\n7\n"); },
                  "error", "rndbattl.dat", 1,
                  "the section of mud2 counts 2 monsters but only 1 records of four lines "
                  "follow; an encounter can read past the end of the file"},
        FaultCase{"EncounterNumberBeyondTheGamesRange",
                  [](FixtureWorld& w) {
                    // 1E39 stands where the number of monster kinds belongs. It is well formed but
                    // larger than about 3.4E+38, so it is an overflow and not a word to be read as
                    // 0.
                    w.File("rndbattl.dat", "//mud2\n1E39\n10\nRat\nRT\n5\n7\n");
                  },
                  "error", "rndbattl.dat", 1,
                  "the section of mud2 holds a number beyond the game's range (about 3.4E+38); "
                  "the game stops with \"Overflow\" when it reads it"},
        FaultCase{"ShortPalette",
                  [](FixtureWorld& w) {
                    std::string text;
                    // 255 groups of four are 1020 numbers, four short of 1024. The finding goes to
                    // the last line there is, 255.
                    for (int i = 0; i < 255; ++i) text += "0,1,2,3\n";
                    w.File("colors.pal", text);
                  },
                  "error", "colors.pal", 255,
                  "the file holds 1020 numbers; the game reads 1024 (256 colours of four) and "
                  "stops at its end"},
        FaultCase{"PaletteComponentBeyondTheGamesRange", PaletteWithTenthGroup("0,1,1E39,3"),
                  "error", "colors.pal", 10,
                  "a colour component beyond the game's range (about 3.4E+38); the game stops "
                  "with \"Overflow\" when it loads the palette"},
        FaultCase{"PaletteComponentAbove63", PaletteWithTenthGroup("0,1,64,3"), "warning", "colors.pal", 10,
                  "a colour component of 64 lies outside 0 to 63, so the colour table keeps "
                  "only its low six bits"},
        FaultCase{"GlyphMissing", [](FixtureWorld& w) { w.Omit("font00/Q.grh"); }, "error",
                  "font00/Q.grh", 0, "the letter Q of \"Quit\" in the main menu is missing"},
        FaultCase{"DialogueBoxOffTheScreen",
                  [](FixtureWorld& w) {
                    // One row too high: drawn from y = 130, 71 rows end at 201, while the screen
                    // has 200.
                    const std::vector<std::uint8_t> pixels(320 * 71, 7);
                    w.RawFile("diagbox.grh", GrhFile(320, 71, pixels));
                  },
                  "error", "diagbox.grh", 0,
                  "the dialogue box is 320x71 and does not lie wholly on the 320x200 screen at "
                  "(0, 130), where the game draws it"},
        FaultCase{"ItemListFrameOffTheScreen",
                  [](FixtureWorld& w) {
                    // Drawn from x = 30, a width of 300 ends at 330, past the screen's 320; the
                    // height of 7 is no fault.
                    const std::vector<std::uint8_t> pixels(300 * 7, 7);
                    w.RawFile("menumid.grh", GrhFile(300, 7, pixels));
                  },
                  "error", "menumid.grh", 0,
                  "the frame's middle in the yes/no question is 300x7 and does not lie wholly "
                  "on the 320x200 screen at (30, 37), where the game draws it"},
        FaultCase{"SpriteNot16By16",
                  [](FixtureWorld& w) {
                    // 16 * 8 pixels with the 11 bytes before them make the 139 bytes of the
                    // message, fewer than the 267 the game takes for a sprite.
                    const std::vector<std::uint8_t> pixels(16 * 8, 4);
                    w.RawFile("tiles/chars/ashlt.grh", GrhFile(16, 8, pixels));
                  },
                  "warning", "tiles/chars/ashlt.grh", 0,
                  "the hero's sprite is 16x8 in 139 bytes; the game draws every sprite as 16x16 "
                  "from the first 267 bytes"},
        FaultCase{"TileNameNoDosNameHolds",
                  [](FixtureWorld& w) { w.RawFile("tiles/z,z.grh", SolidTileFile(3)); },
                  "warning", "tiles/z,z.grh", 0,
                  "no DOS name can hold the ',' in this name, so the game leaves the file out of "
                  "its tile listing: it is no tile, and the tiles after it take its number"},
        FaultCase{"BoundaryListShort",
                  [](FixtureWorld& w) {
                    std::string text;
                    // 60 marks for 68 tiles leave tiles 61 to 68 without one.
                    for (int i = 0; i < 60; ++i) text += "0\n";
                    w.File("boundary.lst", text);
                  },
                  "warning", "boundary.lst", 60,
                  "the file holds 60 blocking marks for 68 tiles; the tiles without a mark never "
                  "block"},
        FaultCase{"BoundaryMarkThatIsNoNumber",
                  [](FixtureWorld& w) {
                    // The third mark is the word; the loop starts at 3 so that the list still has
                    // 68 marks and its length gives no finding.
                    std::string text = "0\n0\nx\n";
                    for (int i = 3; i < kStoryTiles; ++i) text += "0\n";
                    w.File("boundary.lst", text);
                  },
                  "warning", "boundary.lst", 3,
                  "the mark \"x\" of tile 3 is no number; the game takes it as 0, which lets the "
                  "hero pass"},
        FaultCase{"BoundaryMarkOfTwo",
                  [](FixtureWorld& w) {
                    std::string text = "0,0,0,2\n";
                    for (int i = 4; i < kStoryTiles; ++i) text += "0\n";
                    w.File("boundary.lst", text);
                  },
                  "warning", "boundary.lst", 1,
                  "the mark 2 of tile 4 is neither 0 nor 1; only 1 blocks the hero"},
        FaultCase{"BoundaryListBeyondTheGamesTable",
                  [](FixtureWorld& w) {
                    std::string text;
                    // One mark more than the table's 480. The list is also longer than the 68
                    // tiles need, but only the error that stops the game is reported.
                    for (int i = 0; i < 481; ++i) text += "0\n";
                    w.File("boundary.lst", text);
                  },
                  "error", "boundary.lst", 481,
                  "the file holds 481 blocking marks, and the game's table holds 480: it stops at "
                  "its start with \"Subscript out of range\" at this line, the first mark beyond "
                  "it"},
        FaultCase{"PortalSectionTwice",
                  [](FixtureWorld& w) { w.Portals(StoryPortals() + "//frst2\n11\n1\nfrst1\n\n\\\\\n"); },
                  "warning", "portal.dat", kMud1Section + 6 * 7,
                  "a second section of frst2 (the first is on line 35): the game reads only the "
                  "first, so the portals of this one never act"},
        FaultCase{"PortalSectionOfAStrayLine",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    text.replace(text.find("MOVETO06093\n", text.find("//hdt1top")), 12,
                                 "MOVETO06093\nthe ladder\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", kMud1Section + 6 * 6,
                  "the section of hdt1top holds 5 lines, not four to a portal (row, column, target "
                  "map, directive): a line too many or too few shifts every portal after it"},
        FaultCase{"SpeechLabelTwice",
                  [](FixtureWorld& w) { w.File("speech.dat", StorySpeech() + "//GotAxe\nOld.\n///\n"); },
                  "warning", "speech.dat", 49,
                  "a second section //GotAxe; the game shows only the first (line 25) and never "
                  "this one"},
        FaultCase{"SpeechEndLineWithABlank",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    // The blank goes between the slashes and the line end. The label //Scram1 is
                    // part of the search so that GotAxe's end line, number 28, is the one changed.
                    text.replace(text.find("///\n//Scram1"), 4, "/// \n");
                    w.File("speech.dat", text);
                  },
                  "warning", "speech.dat", 28,
                  "the end line of //GotAxe has blanks around \"///\", so it ends nothing: the "
                  "game shows it as text and reads on into the lines after it"},
        FaultCase{"SpeechCutByACtrlZ",
                  [](FixtureWorld& w) {
                    w.File("speech.dat", StorySpeech() + "\x1a//Later\nA line.\n///\n");
                  },
                  "error", "speech.dat", 49,
                  "a Ctrl-Z character (26), which ends a DOS text file for every read: the game "
                  "never reads what follows it"},
        FaultCase{"EncounterSectionTwice",
                  [](FixtureWorld& w) {
                    w.File("rndbattl.dat",
                           "//mud2\n1\n10\nRat\nRT\n5\n7\n//MUD2\n1\n10\nBat\nBT\n5\n7\n");
                    // Both sections are live encounters, so the program is planted to keep
                    // battle.exe out of the findings.
                    PlaceBundledBattle(w);
                  },
                  "warning", "rndbattl.dat", 8,
                  "a second section of MUD2 (the first is on line 1): the game takes the last "
                  "section's numbers, and each encounter on MUD2 fights once for every section"},
        FaultCase{"EncounterRateThatIsNoNumber",
                  [](FixtureWorld& w) {
                    // A rate read as 0 means no encounters, so this row needs no battle program,
                    // unlike the rows where the rate stays 10.
                    w.File("rndbattl.dat", "//mud2\n1\nten\nRat\nRT\n5\n7\n");
                  },
                  "warning", "rndbattl.dat", 3,
                  "the encounter rate of mud2, \"ten\", is no number; the game takes it as 0"},
        FaultCase{"MonsterSecondValueThatIsNoNumber",
                  [](FixtureWorld& w) {
                    // The last of the seven lines is the second value. The rate is sound, so mud2
                    // does have fights and the program is needed.
                    w.File("rndbattl.dat", "//mud2\n1\n10\nRat\nRT\n5\nseven\n");
                    PlaceBundledBattle(w);
                  },
                  "warning", "rndbattl.dat", 7,
                  "the second value of Rat, \"seven\", is no number; the game takes it as 0 (a "
                  "monster is four lines: name, code, first value, second value)"},
        FaultCase{"WalkBlankLine", [](FixtureWorld& w) { w.File("walk.dat", "frst1,2,3\n\nstory,0,0\n"); },
                  "warning", "walk.dat", 2,
                  "a blank line, which the game reads as one empty field, so every triple after "
                  "it is read one field off; a triple is map, row, column"},
        FaultCase{"WalkTripleOfNoMap", WalkFile("frst1,2,3\n", "frst9,2,3\n"), "warning",
                  "walk.dat", 5,
                  "the triple for frst9 names no map of the world (maps\\frst9.map is missing), "
                  "so it opens no cell"},
        FaultCase{"WalkTripleOffTheMap", WalkFile("frst1,2,3\n", "mud1,12,3\n"), "warning",
                  "walk.dat", 5,
                  "the triple for mud1 names row 12, column 3, which lies off the map (rows 0 to "
                  "11, columns 0 to 19), so it opens no cell"},
        FaultCase{"WalkBeyondTheGamesTable",
                  [](FixtureWorld& w) {
                    std::string text;
                    for (int i = 0; i < 334; ++i) text += "frst1,2,3\n";
                    w.File("walk.dat", text);
                  },
                  "error", "walk.dat", 334,
                  "the file holds 1002 fields, and the game's table of pass overrides holds 1000: "
                  "it stops at its start with \"Subscript out of range\" at this line, the first "
                  "field beyond it"},
        FaultCase{"PaletteFieldThatIsNoNumber", PaletteWithTenthGroup("0,1,x,3"), "warning",
                  "colors.pal", 10, "the field \"x\" is no number; the game takes it as 0"},
        // Each file the game reads, missing or empty.
        FaultCase{"PortalFileMissing", [](FixtureWorld& w) { w.Omit("portal.dat"); }, "error",
                  "portal.dat", 0, "the file is missing; the game reads it at its start"},
        FaultCase{"PortalFileEmpty", [](FixtureWorld& w) { w.Portals(""); }, "error",
                  "portal.dat", 0,
                  "there is no section \"//frst1\" for the map frst1; the game reads to the end "
                  "of the file looking for it and stops"},
        FaultCase{"FirstMapMissing", [](FixtureWorld& w) { w.Omit("maps/frst1.map"); }, "error",
                  "maps/frst1.map", 0, "the map file is missing; the game starts on this map"},
        FaultCase{"MapFileEmpty", [](FixtureWorld& w) { w.MapLines("mud3", {}); }, "error",
                  "maps/mud3.map", 0,
                  "the map ends after 0 lines; the game reads 240, one per cell, and stops at the "
                  "end of the file"},
        FaultCase{"SpeechFileEmpty", [](FixtureWorld& w) { w.File("speech.dat", ""); }, "error",
                  "speech.dat", 0,
                  "the file is empty; every dialogue box reads its section from it, so the game "
                  "stops at the first it shows"},
        FaultCase{"BoundaryListMissing", [](FixtureWorld& w) { w.Omit("boundary.lst"); }, "error",
                  "boundary.lst", 0, "the file is missing; the game reads it at its start"},
        FaultCase{"PaletteMissing", [](FixtureWorld& w) { w.Omit("colors.pal"); }, "error",
                  "colors.pal", 0, "the file is missing; the game reads it at its start"},
        FaultCase{"SpriteMissing", [](FixtureWorld& w) { w.Omit("tiles/chars/ashup.grh"); },
                  "warning", "tiles/chars/ashup.grh", 0,
                  "the hero's sprite is missing; he is drawn as a black square"},
        FaultCase{"MenuFramePieceMissing", [](FixtureWorld& w) { w.Omit("menutop.grh"); }, "error",
                  "menutop.grh", 0, "the frame's top in the main menu is missing"},
        FaultCase{"DialogueBoxMissing", [](FixtureWorld& w) { w.Omit("diagbox.grh"); }, "error",
                  "diagbox.grh", 0, "the dialogue box is missing"},
        FaultCase{"GlyphFolderMissing",
                  [](FixtureWorld& w) {
                    // The list has to name each glyph the story world places: one left over would
                    // keep the folder, and the findings would then be about single letters instead
                    // of the folder.
                    for (const char* glyph : {"space", "cursor", "I", "t_", "e_", "m_", "s_", "E",
                                              "q_", "u_", "i_", "p_", "S", "a_", "v_", "L", "o_",
                                              "d_", "Q", "Y", "N", "A", "x_"}) {
                      w.Omit("font00/" + std::string(glyph) + ".grh");
                    }
                  },
                  "error", "font00", 0, "the folder of the menu glyphs is missing"},
        // Numbers out of range and counts that disagree.
        FaultCase{"CellOfAFraction",
                  [](FixtureWorld& w) { MapOfTile1With(w, "mud1", {{22, "1.5"}, {23, "1.5"}}); },
                  "warning", "maps/mud1.map", 23,
                  "the cell at row 1, column 2 holds \"1.5\", which the game rounds to tile 2 "
                  "(and 1 "
                  "more cells)"},
        FaultCase{"CellBelowTileZero",
                  [](FixtureWorld& w) { MapOfTile1With(w, "mud1", {{22, "-1"}}); },
                  "error", "maps/mud1.map", 23,
                  "the cell at row 1, column 2 holds tile number -1; the catalogue has room for "
                  "tiles 1 to 480 only"},
        FaultCase{"CellBeyondTheGamesTable",
                  [](FixtureWorld& w) { MapOfTile1With(w, "mud1", {{22, "481"}}); }, "error",
                  "maps/mud1.map", 23,
                  "the cell at row 1, column 2 holds tile number 481; the catalogue has room for "
                  "tiles 1 to 480 only"},
        FaultCase{"PortalWhereTheHeroNeverSteps", LastMapsPortal("13\n1\nfrst1\n\n"), "warning",
                  "portal.dat", kMud1Section + 6 * 6 + 5,
                  "the portal at row 13, column 1 of hdt1top lies where the hero can never step, "
                  "so it never acts"},
        FaultCase{"DirectiveWithABlankBeforeMoveto", Mud1Directive(" MOVETO06093"), "warning",
                  "portal.dat", kMud1Section + 4,
                  "the directive of the portal at row 11, column 0 of mud1 does not start with "
                  "MOVETO, so the game reads its row, column and facing from the wrong places"},
        FaultCase{"TilesBeyondTheGamesTable",
                  [](FixtureWorld& w) {
                    // Adds tiles 69 to 481 to the story's 68, one more than the table holds. The
                    // marks are now too few as well, but only the stop at the start is reported.
                    for (int n = kStoryTiles + 1; n <= 481; ++n) {
                      w.RawFile("tiles/x" + std::to_string(n) + ".grh", SolidTileFile(3));
                    }
                  },
                  "error", "tiles", 0,
                  "the game has room for 480 tiles and blocking marks, and this world has more; "
                  "the game stops at its start"},
        FaultCase{"BoundaryListLongerThanTheTiles",
                  [](FixtureWorld& w) {
                    std::string text;
                    // Two marks more than there are tiles, so 70 lines, the last of which is where
                    // the finding points.
                    for (int i = 0; i < kStoryTiles + 2; ++i) text += "0\n";
                    w.File("boundary.lst", text);
                  },
                  "warning", "boundary.lst", kStoryTiles + 2,
                  "the file holds 70 blocking marks for 68 tiles; the marks after the last tile "
                  "belong to no tile"},
        FaultCase{"TileNot16By16",
                  [](FixtureWorld& w) {
                    // Eight rows are missing for a map cell. The file itself is whole, so the
                    // finding goes to the image and is only a warning.
                    w.RawFile("tiles/t60.grh", SolidImage(16, 8, 4));
                  },
                  "warning", "tiles/t60.grh", 0,
                  "tile 60 is 16x8; map cells are 16x16, so it covers other cells or leaves part "
                  "of its own"},
        FaultCase{"TileImageOverTheImageBuffer",
                  [](FixtureWorld& w) {
                    // 8 * 7550 pixels are 60400 bytes, and width and height add 4: 60404, just
                    // over the buffer's 60396.
                    w.RawFile("tiles/t2.grh", SolidImage(8, 7550, 4));
                    MapOfTile1With(w, "ug3", {{0, "2"}});
                  },
                  "error", "maps/ug3.map", 1,
                  "the cell at row 0, column 0 shows tile 2, whose image tiles\\t2.grh holds "
                  "60404 bytes of image, more than the game's image buffer of 60396"},
        FaultCase{"PaletteLineOfFiveNumbers", PaletteWithTenthGroup("0,1,2,3,4"), "warning",
                  "colors.pal", 10,
                  "the line holds 5 numbers where a colour takes 4 (unused, red, green, blue); "
                  "the game reads the numbers one after another, so every colour after it is read "
                  "off by the difference"},
        FaultCase{"WalkRowBeyondTheGamesRange",
                  [](FixtureWorld& w) { w.File("walk.dat", "frst1,1E39,3\n"); }, "warning",
                  "walk.dat", 1,
                  "the triple for frst1 names row 1E39, column 3, which lies off the map (rows 0 "
                  "to 11, columns 0 to 19), so it opens no cell"},
        FaultCase{"EncounterHeaderWithABlank",
                  [](FixtureWorld& w) {
                    // No map matches the name with its blank, so the encounters never come about
                    // and no battle.exe is asked for.
                    w.File("rndbattl.dat", "//mud2 \n1\n10\nRat\nRT\n5\n7\n");
                  },
                  "warning", "rndbattl.dat", 1,
                  "the header has blanks around the map's name, so it matches no map and the "
                  "section is never used"},
        FaultCase{"EncounterCountThatIsNoNumber",
                  [](FixtureWorld& w) {
                    // The count is read as 0, but the rate of 10 stands, and the program is
                    // planted so that the count alone is reported.
                    w.File("rndbattl.dat", "//mud2\none\n10\nRat\nRT\n5\n7\n");
                    PlaceBundledBattle(w);
                  },
                  "warning", "rndbattl.dat", 2,
                  "the number of monster kinds of mud2, \"one\", is no number; the game takes it "
                  "as 0"},
        FaultCase{"EncounterCountBeyondItsRecords",
                  [](FixtureWorld& w) {
                    // The second monster that mud2 counts would be read from mud1's section, so
                    // there are lines to read and it is a warning. In FewerMonstersThanCounted
                    // nothing follows, and the same count is an error.
                    w.File("rndbattl.dat",
                           "//mud2\n2\n10\nRat\nRT\n5\n7\n//mud1\n1\n10\nBat\nBT\n5\n7\n");
                    PlaceBundledBattle(w);
                  },
                  "warning", "rndbattl.dat", 1,
                  "the section of mud2 counts 2 monsters, more than its records; an encounter "
                  "takes the next section's lines as a monster"},
        FaultCase{"SpeechSectionRunningIntoTheNext",
                  [](FixtureWorld& w) {
                    std::string text = StorySpeech();
                    text.erase(text.find("///\n//Scram1"), 4);
                    w.File("speech.dat", text);
                  },
                  "warning", "speech.dat", 28,
                  "the section //GotAxe runs on into this label line, which the game shows as "
                  "text; an end line \"///\" is missing before it"},
        FaultCase{"GlyphLargerThanTheLettersStep",
                  [](FixtureWorld& w) {
                    // A glyph twice as wide and twice as high as the menus' step of 8 in both
                    // directions.
                    w.RawFile("font00/Q.grh", SolidImage(16, 16, 15));
                  },
                  "warning", "font00/Q.grh", 0,
                  "the glyph is 16x16; the menus set their letters 8 pixels apart and their lines "
                  "8, so it covers the letter beside it or the line below"},
        FaultCase{"CursorWiderThanTheBlank",
                  [](FixtureWorld& w) {
                    // The height of 8 is right and only the width is too large, which is enough
                    // for the blank glyph to leave a strip behind.
                    w.RawFile("font00/cursor.grh", SolidImage(16, 8, 15));
                  },
                  "warning", "font00/cursor.grh", 0,
                  "the cursor is larger than the blank glyph that erases it, so moving the cursor "
                  "leaves part of it behind"},
        // The story's own names and tiles.
        FaultCase{"StoryMapInOtherLetterCase",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    text.replace(text.find("\nmud3\n"), 6, "\nMUD3\n");
                    w.Portals(text);
                  },
                  "warning", "portal.dat", 16,
                  "this portal names the story's map mud3 as \"MUD3\", in other letter case; the "
                  "story's events compare map names exactly, so they never happen there"},
        FaultCase{"StoryMapFileMissing", [](FixtureWorld& w) { w.Omit("maps/mud3.map"); },
                  "error", "portal.dat", 16,
                  "the portal at row 0, column 4 of frst1 leads to \"mud3\", which names no map: "
                  "maps\\mud3.map is missing"},
        FaultCase{"StoryMapUnreached",
                  [](FixtureWorld& w) {
                    std::string text = StoryPortals();
                    // The 21 characters are the whole portal, four lines with their line ends, so
                    // the portals after it stay in step. The map and its own section remain; only
                    // the way there is gone.
                    text.erase(text.find("0\n4\nmud3\nMOVETO05053\n"), 21);
                    w.Portals(text);
                  },
                  "warning", "portal.dat", 0,
                  "no portal leads from frst1 to mud3, so the story's events there never happen"},
        FaultCase{"OverlayTileBeyondTheCatalogue",
                  [](FixtureWorld& w) {
                    // Leaves 67 tiles, one short of the number the program draws for the axe.
                    w.Omit("tiles/t68.grh");
                    std::string text;
                    // The list starts at 1 to give 67 marks, matching the tiles that are left; 68
                    // would draw the warning about marks that belong to no tile.
                    for (int i = 1; i < kStoryTiles; ++i) text += "0\n";
                    w.File("boundary.lst", text);
                  },
                  "error", "tiles", 0,
                  "the game draws tile 68 for the axe lying in ug3, but tiles\\ holds only 67 "
                  "tiles"},
        FaultCase{"OverlayTileCutShort",
                  [](FixtureWorld& w) {
                    // The program draws this tile itself, so the finding names the image file and
                    // the event, where a tile shown by a map is reported at its cell.
                    w.RawFile("tiles/t53.grh", SolidTileFile(3).substr(0, 100));
                  },
                  "error", "tiles/t53.grh", 0,
                  "tile 53, drawn for the cut obstacle of mud2, is cut short: it holds fewer "
                  "bytes than its header promises"}),
    CaseName());

}  // namespace
}  // namespace velmor::test
