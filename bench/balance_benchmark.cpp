// The fights of the bundled world, many per region, with a careless and a
// careful player: rounds, health lost and losses. The monsters are those of
// world/rndbattl.dat, each with its strength made random as the game makes
// it (v to 2v - 1); the hero starts each fight rested, at the level a
// player who fights what he meets has when he gets there.
//
//   careless: always Attack.
//   careful:  Defend when the monster gathers itself for a great blow; Run
//             when one more round could leave him under a quarter of his
//             health and the monster is not nearly beaten; Attack otherwise.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/hand_off.h"
#include "battle/hero_record.h"
#include "game/world/encounter_table.h"

namespace {

using namespace velmor::battle;

constexpr int kFightsPerMonster = 4000;
constexpr int kHeroHealth = 30;
constexpr int kHeroStrength = 200;

struct Monster {
  std::string name;
  int health = 0;
  int strength = 0;
};

struct Region {
  const char* name;
  std::vector<const char*> maps;
  int level;
};

// Every section of the table, read as the game reads rndbattl.dat.
std::map<std::string, std::vector<Monster>> ReadTable(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::map<std::string, std::vector<Monster>> table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string map = velmor::MapOfSection(lines[i]);
    if (map.empty()) continue;
    std::size_t at = i + 1;
    const velmor::NextLine next = [&] { return at < lines.size() ? lines[at++] : std::string(); };
    velmor::Number kinds = 0;
    velmor::Number rate = 0;
    velmor::ReadEncounterCounts(next, kinds, rate);
    for (int k = 0; k < kinds && at + 4 <= lines.size(); ++k) {
      velmor::MonsterRecord record;
      velmor::ReadMonster(next, record);
      table[map].push_back(
          Monster{record.name, std::stoi(record.stat1), static_cast<int>(record.stat2)});
    }
  }
  return table;
}

enum class Policy { Careless, Careful };

Action Choose(Policy policy, const FightState& fight) {
  if (policy == Policy::Careless) return Action::Attack;
  if (fight.monsterGathering) return Action::Defend;
  const int worst = fight.monster.blow + fight.monster.blow / 2;
  const bool nearlyBeaten = fight.monster.health <= fight.hero.blow;
  if (fight.hero.health - worst < fight.hero.fullHealth / 4 && !nearlyBeaten) return Action::Run;
  return Action::Attack;
}

struct Totals {
  long fights = 0, rounds = 0, healthLost = 0, losses = 0, fled = 0;
};

void Fight(const Monster& monster, int level, Policy policy, Dice& dice, Totals& totals) {
  HandOff handOff;
  handOff.hero = Fighter{"DU", "Dude", kHeroHealth, kHeroHealth, kHeroStrength};
  const int strength = monster.strength + dice.Below(monster.strength);
  handOff.monster = Fighter{"", monster.name, monster.health, monster.health, strength};
  HeroRecord record;
  record.level = level;
  FightState fight = OpenFight(handOff, record, 0);
  fight.hero.health = fight.hero.fullHealth;
  const int start = fight.hero.health;
  Outcome outcome = OutcomeBeforeFirstRound(fight);
  while (outcome == Outcome::Going) {
    outcome = PlayRound(fight, Choose(policy, fight), dice).outcome;
    ++totals.rounds;
  }
  ++totals.fights;
  totals.healthLost += start - fight.hero.health;
  if (outcome == Outcome::Lost) ++totals.losses;
  if (outcome == Outcome::Fled) ++totals.fled;
}

}  // namespace

int main() {
  const auto table = ReadTable(VELMOR_WORLD_SOURCES "/rndbattl.dat");
  const std::vector<Region> regions = {
      {"wood (frst1, frst2)", {"frst1", "frst2"}, 1},
      {"marsh (mud1, mud2)", {"mud1", "mud2"}, 2},
      {"maze (maze1-3)", {"maze1", "maze2", "maze3"}, 3},
      {"caves (ug1-3)", {"ug1", "ug2", "ug3"}, 4},
      {"lake shore (mud3)", {"mud3"}, 5},
  };
  Dice dice(20261224);
  std::printf(
      "| region | hero level | full health | player | rounds | health lost | losses | fled |\n");
  std::printf("|---|---:|---:|---|---:|---:|---:|---:|\n");
  for (const Region& region : regions) {
    for (const Policy policy : {Policy::Careless, Policy::Careful}) {
      Totals totals;
      for (const char* map : region.maps) {
        const auto section = table.find(map);
        if (section == table.end()) continue;
        for (const Monster& monster : section->second) {
          for (int n = 0; n < kFightsPerMonster; ++n)
            Fight(monster, region.level, policy, dice, totals);
        }
      }
      if (totals.fights == 0) continue;
      const double fights = static_cast<double>(totals.fights);
      std::printf("| %s | %d | %d | %s | %.1f | %.1f | %.1f %% | %.1f %% |\n", region.name,
                  region.level, HeroFullHealth(kHeroHealth, region.level),
                  policy == Policy::Careless ? "careless" : "careful", totals.rounds / fights,
                  totals.healthLost / fights, 100.0 * totals.losses / fights,
                  100.0 * totals.fled / fights);
    }
  }
  return 0;
}
