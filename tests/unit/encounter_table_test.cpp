// Which map's encounters a monster comes from, read from rndbattl.dat
// section by section with the game's own readers, as the battle program
// finds the backdrop of a fight.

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
        ListingCase{"SectionRunningPastTheEnd", "//frst1\n3\n8\nAdder\nAD\n1\n1\n", "Bat", "BT",
                    std::nullopt, DosError::InputPastEnd}),
    CaseName());

TEST_F(MachineTest, AMissingEncounterTableListsNoMonsterAndSaysSo) {
  EXPECT_EQ(ErrorOf([] { MapListingMonster("Goblin", "GB"); }), DosError::FileNotFound);
}

}  // namespace
}  // namespace velmor::test
