// The fights of the bundled world, as a player on the direct path meets
// them. The monsters are those of world/rndbattl.dat, each with its
// strength made random as the game makes it (v to 2v - 1), fought by the
// battle program's own rules and record (level, experience, rest, a loss).
//
// The direct path is the walkthrough (tests/e2e/walkthrough.keys), played
// by the game to learn the map of every step, then walked many times at a
// brisk pace: kBriskSecondsPerStep a step (--seconds-per-step=S for another), kSecondsPerOtherKey
// for every other key (reading a sign, the menu), kSecondsPerRound for every round of a fight. The
// game checks for an encounter after an arrow key at most once every three seconds, rolling against
// the map's rate; the player fights whatever he meets, carrying his health, level and experience
// on, and never stops to rest. For each region the walk tells the level he arrives with, and how
// the fights he meets there end.
//
// A second table fights every monster of a region many times, each fight
// started rested, at the lowest level that a tenth of the walks on the
// direct path (careful player) arrive there with.
//
//   careless: always Attack.
//   careful:  Defend when the monster gathers itself for a great blow; Run
//             when one more round could leave him under a quarter of his
//             health and the monster is not nearly beaten; Attack otherwise.
//
// Run: build/bench/velmor_balance_benchmark

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "battle/battle_rules.h"
#include "battle/grace.h"
#include "battle/hand_off.h"
#include "battle/hero_record.h"
#include "bench/direct_path.h"
#include "game/world/encounter_table.h"

namespace {

using namespace velmor::battle;

constexpr int kWalks = 4000;
constexpr int kFightsPerMonster = 4000;
constexpr double kBriskSecondsPerStep = 0.25;
double secondsPerStep = kBriskSecondsPerStep;
constexpr double kSecondsPerOtherKey = 2.0;
constexpr double kSecondsPerRound = 1.5;
constexpr double kSecondsBetweenChecks = 3.0;  // the game's own rule
constexpr int kHeroHealth = 30;
constexpr int kHeroStrength = 200;
constexpr std::int64_t kGame = 1;

struct Monster {
  std::string name;
  int health = 0;
  int strength = 0;
};

struct Section {
  int rate = -1;
  std::vector<Monster> monsters;
};

struct Region {
  const char* name;
  std::vector<std::string> maps;
};

const std::vector<Region> kRegions = {
    {"wood (frst1, frst2)", {"frst1", "frst2"}},
    {"marsh (mud1, mud2)", {"mud1", "mud2"}},
    {"maze (maze1-3)", {"maze1", "maze2", "maze3"}},
    {"caves (ug1-3)", {"ug1", "ug2", "ug3"}},
    {"lake shore (mud3)", {"mud3"}},
};

int RegionOf(const std::string& map) {
  for (std::size_t r = 0; r < kRegions.size(); ++r) {
    const auto& maps = kRegions[r].maps;
    if (std::find(maps.begin(), maps.end(), map) != maps.end()) return static_cast<int>(r);
  }
  return -1;
}

// Every section of the table, read as the game reads rndbattl.dat.
std::map<std::string, Section> ReadTable(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::map<std::string, Section> table;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string map = velmor::MapOfSection(lines[i]);
    if (map.empty()) continue;
    std::size_t at = i + 1;
    const velmor::NextLine next = [&] { return at < lines.size() ? lines[at++] : std::string(); };
    velmor::Number kinds = 0;
    velmor::Number rate = 0;
    velmor::ReadEncounterCounts(next, kinds, rate);
    Section& section = table[map];
    section.rate = static_cast<int>(rate);
    for (int k = 0; k < kinds && at + 4 <= lines.size(); ++k) {
      velmor::MonsterRecord record;
      velmor::ReadMonster(next, record);
      section.monsters.push_back(
          Monster{record.name, std::stoi(record.stat1), static_cast<int>(record.stat2)});
    }
  }
  return table;
}

enum class Policy { Careless, Careful };
const char* Named(Policy policy) { return policy == Policy::Careless ? "careless" : "careful"; }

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
  long leftAlone = 0;  // encounters that were no fight (grace.h)
};

// The hero as the game and the battle program keep him between fights.
struct Hero {
  int health = kHeroHealth;  // what the game holds
  HeroRecord record;
  Hero() {
    record.game = kGame;
    record.health = kHeroHealth;
  }
};

HandOff HandOffFor(const Hero& hero, const Monster& monster, Dice& dice) {
  HandOff handOff;
  handOff.hero = Fighter{"DU", "Dude", kHeroHealth, hero.health, kHeroStrength};
  const int strength = monster.strength + dice.Below(monster.strength);
  handOff.monster = Fighter{"", monster.name, monster.health, monster.health, strength};
  return handOff;
}

// One fight from the first round to the key after the last; gives the clock
// when the battle program ends.
double Fight(Hero& hero, const Monster& monster, Policy policy, double now, Dice& dice,
             Totals& totals) {
  const HandOff handOff = HandOffFor(hero, monster, dice);
  hero.record = RecordForFight(hero.record, kGame, handOff.hero, now);
  if (LeftAlone(hero.record, handOff, now)) {
    ++totals.leftAlone;
    return now;
  }
  FightState fight = OpenFight(handOff, hero.record, now);
  const int start = fight.hero.health;
  Outcome outcome = OutcomeBeforeFirstRound(fight);
  while (outcome == Outcome::Going) {
    outcome = PlayRound(fight, Choose(policy, fight), dice).outcome;
    ++totals.rounds;
    now += kSecondsPerRound;
  }
  ++totals.fights;
  totals.healthLost += std::max(0, start - fight.hero.health);
  if (outcome == Outcome::Lost) ++totals.losses;
  if (outcome == Outcome::Fled) ++totals.fled;
  const Aftermath after = CloseFight(hero.record, handOff, fight, outcome, now);
  now += kSecondsPerRound;  // the key that returns to the game
  hero.record.clock = now;
  hero.health = after.health;
  return now;
}

struct PathFigures {
  std::vector<std::map<int, long>> arrivalLevels{kRegions.size()};
  std::vector<Totals> totals{kRegions.size()};
};

void WalkOnce(const std::vector<velmor::bench::PathStep>& path,
              const std::map<std::string, Section>& table, Policy policy, Dice& dice,
              PathFigures& figures) {
  Hero hero;
  double now = 36000.0;
  hero.record.clock = now;
  double lastCheck = now;
  std::vector<bool> arrived(kRegions.size(), false);
  for (const velmor::bench::PathStep& step : path) {
    now += step.arrow ? secondsPerStep : kSecondsPerOtherKey;
    if (!step.arrow) continue;
    const int region = RegionOf(step.map);
    if (region >= 0 && !arrived[static_cast<std::size_t>(region)]) {
      arrived[static_cast<std::size_t>(region)] = true;
      ++figures.arrivalLevels[static_cast<std::size_t>(region)][hero.record.level];
    }
    if (now < lastCheck + kSecondsBetweenChecks) continue;
    const auto section = table.find(step.map);
    if (section != table.end() && !section->second.monsters.empty() &&
        1 + dice.Below(100) <= section->second.rate) {
      const auto& monsters = section->second.monsters;
      const Monster& monster =
          monsters[static_cast<std::size_t>(dice.Below(static_cast<int>(monsters.size())))];
      Totals ignored;
      now = Fight(hero, monster, policy, now, dice,
                  region >= 0 ? figures.totals[static_cast<std::size_t>(region)] : ignored);
    }
    lastCheck = now;
  }
}

// The lowest level that at least a tenth of the walks arrive with: the
// region must hold for a player who met fewer fights than most.
int LowLevel(const std::map<int, long>& levels) {
  for (const auto& [level, walks] : levels) {
    if (walks * 10 >= kWalks) return level;
  }
  return 1;
}

std::string LevelSpread(const std::map<int, long>& levels, long walks) {
  std::string text;
  for (const auto& [level, count] : levels) {
    char part[32];
    std::snprintf(part, sizeof part, "%s%d: %.0f %%", text.empty() ? "" : ", ", level,
                  100.0 * static_cast<double>(count) / static_cast<double>(walks));
    text += part;
  }
  return text;
}

// `walks` > 0: the figures of that many walks, with fights and encounters
// left alone per walk.
void PrintTotalsRow(const char* region, const char* first, Policy policy, const Totals& totals,
                    int walks) {
  const double fights = std::max(1.0, static_cast<double>(totals.fights));
  std::printf("| %s | %s | %s |", region, first, Named(policy));
  if (walks > 0) {
    std::printf(" %.2f | %.2f |", static_cast<double>(totals.fights) / walks,
                static_cast<double>(totals.leftAlone) / walks);
  }
  std::printf(" %.1f | %.1f | %.1f %% | %.1f %% |\n", totals.rounds / fights,
              totals.healthLost / fights, 100.0 * totals.losses / fights,
              100.0 * totals.fled / fights);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string option = "--seconds-per-step=";
    if (arg.rfind(option, 0) != 0 || std::atof(arg.c_str() + option.size()) <= 0) {
      std::fprintf(stderr, "usage: %s [--seconds-per-step=S]\n", argv[0]);
      return 2;
    }
    secondsPerStep = std::atof(arg.c_str() + option.size());
  }
  const auto table = ReadTable(VELMOR_WORLD_SOURCES "/rndbattl.dat");
  const auto path = velmor::bench::TraceDirectPath(VELMOR_BUNDLED_DRIVE, VELMOR_WALKTHROUGH);
  Dice dice(20261224);

  std::printf("The direct path, %zu keys, %.2f s a step, %d walks for each player:\n\n",
              path.size(), secondsPerStep, kWalks);
  std::printf(
      "| region | hero level on arrival (share of walks) | player | fights a walk | left alone | "
      "rounds | health lost | losses | fled |\n");
  std::printf("|---|---|---|---:|---:|---:|---:|---:|---:|\n");
  std::vector<int> lowLevels(kRegions.size(), 1);
  std::vector<PathFigures> byPolicy;
  for (const Policy policy : {Policy::Careless, Policy::Careful}) {
    PathFigures figures;
    for (int walk = 0; walk < kWalks; ++walk) WalkOnce(path, table, policy, dice, figures);
    byPolicy.push_back(figures);
  }
  for (std::size_t r = 0; r < kRegions.size(); ++r) {
    for (std::size_t p = 0; p < 2; ++p) {
      const Policy policy = p == 0 ? Policy::Careless : Policy::Careful;
      const PathFigures& figures = byPolicy[p];
      const std::string levels = LevelSpread(figures.arrivalLevels[r], kWalks);
      PrintTotalsRow(kRegions[r].name, levels.c_str(), policy, figures.totals[r], kWalks);
      if (policy == Policy::Careful) lowLevels[r] = LowLevel(figures.arrivalLevels[r]);
    }
  }

  std::printf(
      "\nEvery monster of a region, %d fights each, started rested at the lowest level "
      "a tenth of the walks on the direct path arrive with:\n\n",
      kFightsPerMonster);
  std::printf("| region | hero level | player | rounds | health lost | losses | fled |\n");
  std::printf("|---|---:|---|---:|---:|---:|---:|\n");
  for (std::size_t r = 0; r < kRegions.size(); ++r) {
    for (const Policy policy : {Policy::Careless, Policy::Careful}) {
      Totals totals;
      for (const std::string& map : kRegions[r].maps) {
        const auto section = table.find(map);
        if (section == table.end()) continue;
        for (const Monster& monster : section->second.monsters) {
          for (int n = 0; n < kFightsPerMonster; ++n) {
            Hero hero;
            hero.record.level = lowLevels[r];
            hero.health = HeroFullHealth(kHeroHealth, lowLevels[r]);
            hero.record.health = hero.health;
            Fight(hero, monster, policy, 0, dice, totals);
          }
        }
      }
      const std::string level = std::to_string(lowLevels[r]);
      PrintTotalsRow(kRegions[r].name, level.c_str(), policy, totals, 0);
    }
  }
  return 0;
}
