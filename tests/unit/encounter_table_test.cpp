// Which map a fight against a monster is fought on, read from rndbattl.dat
// as the game reads it on each map, as the battle program finds the
// backdrop of a fight.

#include "game/world/encounter_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/fixture_world.h"
#include "tests/unit/machine_fixture.h"

namespace velmor::test {
namespace {

struct ListingCase {
  const char* name;
  const char* table;  // rndbattl.dat, "\n" for CR LF
  const char* monster;
  const char* code;
  // The answer; nothing when the reading stops with the host's error instead.
  std::optional<std::string> map;
  std::optional<DosError> error = std::nullopt;
};

void PrintTo(const ListingCase& c, std::ostream* out) { *out << c.name; }

class MonsterListing : public MachineTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(MonsterListing, IsTheFirstSectionWhoseKindsHoldTheMonster) {
  const ListingCase& c = GetParam();
  LinuxFile("rndbattl.dat", DosText(c.table));
  std::string map;
  const std::optional<DosError> error =
      ErrorOf([&] { map = MapListingMonster(c.monster, c.code); });
  EXPECT_EQ(error, c.error);
  if (c.map) {
    EXPECT_EQ(map, *c.map);
  }
  // The table is closed on every way out: the next file gets number 1.
  EXPECT_EQ(OpenFile("rndbattl.dat", FileMode::Binary), 1);
}

constexpr const char* kTwoSections =
    "Encounters of the wood.\n\n"
    "//frst1\n2\n8\nAdder\nAD\n14\n4\nGoblin\nGB\n20\n5\n\n"
    "//MUD2\n1\n10\nGoblin\nGX\n20\n5\n";

INSTANTIATE_TEST_SUITE_P(
    Tables, MonsterListing,
    ::testing::Values(
        ListingCase{"SecondKindOfTheFirstSection", kTwoSections, "Goblin", "GB", "frst1"},
        // Name and code both: the goblin of another code lives in mud2,
        // whose header is given as written.
        ListingCase{"AsTheHeaderSpellsIt", kTwoSections, "Goblin", "GX", "MUD2"},
        ListingCase{"NotListed", kTwoSections, "Goblin", "gb", ""},
        // The lines of the counts and of a monster's values are no monster.
        ListingCase{"CountsAreNoMonster", kTwoSections, "2", "8", ""},
        ListingCase{"ValuesAreNoMonster", kTwoSections, "14", "4", ""},
        // A monster beyond the kinds its section counts belongs to none.
        ListingCase{"BeyondItsSectionsKinds", "//frst1\n1\n8\nAdder\nAD\n1\n1\nBat\nBT\n1\n1\n",
                    "Bat", "BT", ""},
        ListingCase{"TheFirstOfTwoSectionsListingIt",
                    "//ug3\n1\n5\nBat\nBT\n1\n1\n//maze1\n1\n5\nBat\nBT\n1\n1\n", "Bat", "BT",
                    "ug3"},
        // Lines that open no section of the map being read are passed over,
        // free text that starts with // among them.
        ListingCase{"AfterFreeTextStartingWithSlashes", "// wood\n//frst1\n1\n8\nAdder\nAD\n1\n1\n",
                    "Adder", "AD", "frst1"},
        // Another map's section that would stop the game is only passed
        // over when the game reads for this map.
        ListingCase{"AfterASectionCountingBeyondTheGamesRange",
                    "//mud2\n1E39\n10\nRat\nRT\n5\n7\n//frst1\n1\n8\nAdder\nAD\n1\n1\n", "Adder",
                    "AD", "frst1"},
        ListingCase{"AfterASectionWhosePickRunsPastItsRecords",
                    "//mud2\n3\n10\nRat\nRT\n5\n7\n//frst1\n1\n8\nAdder\nAD\n1\n1\n", "Adder", "AD",
                    "frst1"},
        // The number of kinds of the map's last section sets the pick for
        // every section of it, so it reads into the records after the first.
        ListingCase{"PickOfTheMapsLastSection",
                    "//frst1\n1\n8\nAdder\nAD\n1\n1\nBat\nBT\n1\n1\n//frst1\n2\n8\n", "Bat", "BT",
                    "frst1"},
        // No encounter fires on a map whose rate is under 1.
        ListingCase{"OnAMapWithoutEncounters", "//frst1\n1\n0\nAdder\nAD\n1\n1\n", "Adder", "AD",
                    ""},
        // A pick that runs past the end stops the game before the fight; a
        // smaller one still fights.
        ListingCase{"SectionRunningPastTheEnd", "//frst1\n3\n8\nAdder\nAD\n1\n1\n", "Adder", "AD",
                    "frst1"},
        ListingCase{"NotWhereTheGameStops", "//frst1\n1E39\n8\nAdder\nAD\n1\n1\n", "Adder", "AD",
                    ""}),
    CaseName());

TEST_F(MachineTest, AMissingEncounterTableListsNoMonsterAndSaysSo) {
  EXPECT_EQ(ErrorOf([] { MapListingMonster("Goblin", "GB"); }), DosError::FileNotFound);
}

// A section opens with "//" and the map's name in any letter case, and
// nothing else on the line.
TEST(EncounterSection, OpensForItsMapInAnyLetterCaseAndNothingElse) {
  struct Case {
    const char* line;
    const char* map;
    bool opens;
  };
  for (const Case& c :
       {Case{"//FRST1", "frst1", true}, Case{"//frst1", "FRST1", true},
        Case{"//Mud2", "mUD2", true}, Case{"//", "", true}, Case{"/frst1", "frst1", false},
        Case{"frst1", "frst1", false}, Case{"//frst1 ", "frst1", false},
        Case{"//frst", "frst1", false}, Case{"\\\\frst1", "frst1", false}, Case{"//{", "[", false},
        Case{"", "", false}}) {
    SCOPED_TRACE(std::string(c.line) + " / " + c.map);
    EXPECT_EQ(OpensEncountersOf(c.line, c.map), c.opens);
  }
}

}  // namespace
}  // namespace velmor::test
