// The cost of every hot path of the game next to its floor: the plain
// open/read/close calls (and the writes and the listing) that the files the
// step must touch take at the least. Every image and table is read from its
// file again each time, so the floor is what the game could cost at best;
// the table at the end gives each step's time and its ratio to that floor.
//
// Steps, on the bundled world and on a generated large world:
//   arrow_step  one pass of the exploration loop for an arrow key, no portal
//   portal      a pass through a portal (the old cell, LoadMap, LoadPortals)
//   dialogue    a one-page dialogue, with the map redraw that ends it
//   menu        the main menu opened and closed with Enter (its screen file)
//   start_up    machine power-on and start-up to the first key wait
// and, for the real program on the bundled world, headless: start-up to the
// first key wait, and a 10,000-key walk in keys per second with its peak
// memory.
//
// Run: build/bench/velmor_step_benchmark (bench/run.sh builds and runs it).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/floor_calls.h"
#include "bench/large_world.h"
#include "bench/process_run.h"
#include "game/graphics/draw_text.h"
#include "game/host/keys.h"
#include "game/shell/exploration_loop.h"
#include "game/shell/game_state.h"
#include "game/shell/hero_sprites.h"
#include "game/shell/letter_case.h"
#include "game/shell/main_program.h"
#include "game/shell/number_text.h"
#include "game/story/story_overlays.h"
#include "game/ui/dialogue_box.h"
#include "game/ui/menus.h"
#include "game/world/map_loading.h"
#include "game/world/portals.h"
#include "game/world/tile_catalogue.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/null_frontend.h"

namespace velmor::bench {
namespace {

namespace fs = std::filesystem;

// Every key wait gets `key` at once, for ever; the clock stands still, so
// no encounter check ever falls due and no battle interrupts a step.
class BenchFrontend : public machine::NullFrontend {
 public:
  std::string WaitKey() override { return key; }
  std::string key;
};

using keys::kDown;
using keys::kLeft;
using keys::kRight;
using keys::kUp;

struct World {
  std::string name;
  fs::path drive;
  std::string dialogueLabel;
  fs::path GameDir() const { return drive / "velmor"; }
};

BenchFrontend frontend;

void PowerOnAndStart(const World& world) {
  ResetGameState();
  machine::StartMachine({world.drive}, frontend);
  StartUp();
}

std::uint64_t FilesOpenedSoFar() { return machine::Stats().filesOpened; }

// --- The files each step must touch, from the state the step leaves -------

void AddMapRedraw(FloorCalls& calls, const World& world) {
  const std::string& name = state.currentMap;
  AddRead(calls, world.GameDir(),
          "maps\\" + (name.find('.') == std::string::npos ? name + ".map" : name));
  for (int cell = 0; cell < kMapRows * kMapColumns; ++cell) {
    AddRead(calls, world.GameDir(), TileImageName(TileAtCell(static_cast<Number>(cell))));
  }
  AddRead(calls, world.GameDir(), "rndbattl.dat");
}

void AddPassEnd(FloorCalls& calls, const World& world) {
  for (const StoryPlace& overlay : kOverlaidPlaces) {
    if (OverlayShown(overlay)) AddRead(calls, world.GameDir(), TileImageName(overlay.tile));
  }
  const int facing = static_cast<int>(state.facing);
  if (facing >= 1 && facing <= 4) AddRead(calls, world.GameDir(), kHeroSprites[facing - 1]);
}

// --- Benchmark plumbing ----------------------------------------------------

void RecordFiles(benchmark::State& bench, std::uint64_t before, const FloorCalls& floor) {
  const double perRun =
      static_cast<double>(FilesOpenedSoFar() - before) / static_cast<double>(bench.iterations());
  bench.counters["files_game"] = perRun;
  bench.counters["files_floor"] = static_cast<double>(FilesOpened(floor));
}

void MeasureFloor(benchmark::State& bench, const FloorCalls& floor) {
  for (auto _ : bench) RunFloor(floor);
  bench.counters["files_floor"] = static_cast<double>(FilesOpened(floor));
}

bool IsPortalCell(int row, int column) {
  for (int s = kFirstPortalSlot; HasPortalAt(s); s += kPortalLines) {
    const Portal portal = PortalAt(s);
    if (portal.row == static_cast<Number>(row) && portal.column == static_cast<Number>(column)) {
      return true;
    }
  }
  return false;
}

// --- The steps ---------------------------------------------------------------

struct ArrowSetup {
  int row = 6;
  int column = 9;
  FloorCalls floor;
};

// The hero stands on a cell whose upper neighbour is no portal and presses
// up; the files are the tile of the cell he leaves, the overlays and his
// sprite.
ArrowSetup SetUpArrowStep(const World& world) {
  PowerOnAndStart(world);
  ArrowSetup setup;
  for (int cell = 6 * kMapColumns + 9; cell < 2 * kMapRows * kMapColumns; ++cell) {
    const int row = (cell / kMapColumns) % kMapRows;
    const int column = cell % kMapColumns;
    if (row >= 1 && !IsPortalCell(row - 1, column)) {
      setup.row = row;
      setup.column = column;
      break;
    }
  }
  AddRead(setup.floor, world.GameDir(),
          TileImageName(TileAtCell(static_cast<Number>(setup.row * kMapColumns + setup.column))));
  state.facing = 1;
  AddPassEnd(setup.floor, world);
  frontend.key = std::string(kUp);
  return setup;
}

void ArrowStep(benchmark::State& bench, const World* world) {
  const ArrowSetup setup = SetUpArrowStep(*world);
  const std::uint64_t before = FilesOpenedSoFar();
  for (auto _ : bench) {
    state.heroRow = static_cast<Number>(setup.row);
    state.heroCol = static_cast<Number>(setup.column);
    RunExplorationPass();
  }
  RecordFiles(bench, before, setup.floor);
}

void ArrowStepFloor(benchmark::State& bench, const World* world) {
  MeasureFloor(bench, SetUpArrowStep(*world).floor);
}

struct PortalSetup {
  GameState before;
  FloorCalls floor;
};

// The hero stands next to the first portal of the start map that he can
// reach by one arrow key from inside the grid.
PortalSetup SetUpPortal(const World& world) {
  PowerOnAndStart(world);
  struct Approach {
    int rowStep;
    int columnStep;
    std::string_view key;
  };
  const Approach approaches[] = {{1, 0, kUp}, {-1, 0, kDown}, {0, 1, kLeft}, {0, -1, kRight}};
  bool found = false;
  for (int s = kFirstPortalSlot; HasPortalAt(s) && !found; s += kPortalLines) {
    const Portal portal = PortalAt(s);
    if (portal.target.empty()) continue;
    const int row = SlotNumber(portal.row);
    const int column = SlotNumber(portal.column);
    for (const Approach& approach : approaches) {
      const int heroRow = row + approach.rowStep;
      const int heroCol = column + approach.columnStep;
      if (heroRow >= 0 && heroRow < kMapRows && heroCol >= 0 && heroCol < kMapColumns) {
        state.heroRow = static_cast<Number>(heroRow);
        state.heroCol = static_cast<Number>(heroCol);
        frontend.key = approach.key;
        found = true;
        break;
      }
    }
  }
  if (!found) throw std::runtime_error(world.name + ": the start map has no portal to step into");
  PortalSetup setup;
  setup.before = state;
  AddRead(setup.floor, world.GameDir(),
          TileImageName(TileAtCell(state.heroRow * kMapColumns + state.heroCol)));
  RunExplorationPass();
  AddMapRedraw(setup.floor, world);
  AddRead(setup.floor, world.GameDir(), "portal.dat");
  AddPassEnd(setup.floor, world);
  state = setup.before;
  return setup;
}

void Portal(benchmark::State& bench, const World* world) {
  const PortalSetup setup = SetUpPortal(*world);
  const std::uint64_t before = FilesOpenedSoFar();
  for (auto _ : bench) {
    bench.PauseTiming();
    state = setup.before;
    bench.ResumeTiming();
    RunExplorationPass();
  }
  RecordFiles(bench, before, setup.floor);
}

void PortalFloor(benchmark::State& bench, const World* world) {
  MeasureFloor(bench, SetUpPortal(*world).floor);
}

// Pages of a dialogue section: six lines to a page, and the terminator is
// read on a page of its own when the lines fill their pages.
int DialoguePages(const World& world, const std::string& label) {
  std::ifstream script(LinuxPath(world.GameDir(), "speech.dat"), std::ios::binary);
  std::string line;
  int lines = -1;
  while (std::getline(script, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines < 0) {
      if (EqualsWhenUpperCased(line, SectionHeader(label))) lines = 0;
    } else if (line == "///") {
      break;
    } else {
      ++lines;
    }
  }
  return lines / 6 + 1;
}

FloorCalls SetUpDialogue(const World& world) {
  PowerOnAndStart(world);
  frontend.key = keys::kEnter;
  FloorCalls floor;
  AddRead(floor, world.GameDir(), "speech.dat");
  const int pages = DialoguePages(world, world.dialogueLabel);
  for (int page = 0; page < pages; ++page) AddRead(floor, world.GameDir(), "diagbox.grh");
  AddMapRedraw(floor, world);
  return floor;
}

void Dialogue(benchmark::State& bench, const World* world) {
  const FloorCalls floor = SetUpDialogue(*world);
  const std::uint64_t before = FilesOpenedSoFar();
  for (auto _ : bench) ShowDialogue(world->dialogueLabel);
  RecordFiles(bench, before, floor);
}

void DialogueFloor(benchmark::State& bench, const World* world) {
  MeasureFloor(bench, SetUpDialogue(*world));
}

constexpr std::size_t kScreenFileBytes = 7 + 64000;

FloorCalls SetUpMenu(const World& world) {
  PowerOnAndStart(world);
  frontend.key = keys::kEnter;
  FloorCalls floor;
  const std::string screenFile = LinuxPath(world.GameDir(), "tmpshot2.grh");
  floor.push_back({FloorCall::Kind::Write, screenFile, kScreenFileBytes});
  AddRead(floor, world.GameDir(), "menutop.grh");
  for (int i = 0; i < 5; ++i) AddRead(floor, world.GameDir(), "menumid.grh");
  AddRead(floor, world.GameDir(), "menubtm.grh");
  for (const char* item : {"Items", "Equip", "Save", "Load", "Quit"}) {
    for (const char c : "  " + std::string(item)) {
      AddRead(floor, world.GameDir(), "font00\\" + GlyphName(c) + ".grh");
    }
  }
  AddRead(floor, world.GameDir(), "font00\\" + GlyphName('>') + ".grh");
  AddRead(floor, world.GameDir(), "font00\\" + GlyphName(' ') + ".grh");
  floor.push_back({FloorCall::Kind::Read, screenFile, 0});
  return floor;
}

void Menu(benchmark::State& bench, const World* world) {
  const FloorCalls floor = SetUpMenu(*world);
  const std::uint64_t before = FilesOpenedSoFar();
  for (auto _ : bench)
    ShowMenu(kMainMenu.x, kMainMenu.y, kMainMenu.rows, kMainMenu.rows, kMainMenu.name);
  RecordFiles(bench, before, floor);
}

void MenuFloor(benchmark::State& bench, const World* world) {
  MeasureFloor(bench, SetUpMenu(*world));
}

FloorCalls SetUpStartUp(const World& world) {
  PowerOnAndStart(world);
  FloorCalls floor;
  floor.push_back({FloorCall::Kind::List, LinuxPath(world.GameDir(), "tiles"), 0});
  const std::string tileList = LinuxPath(world.GameDir(), "tile.lst");
  floor.push_back({FloorCall::Kind::Write, tileList, fs::file_size(tileList)});
  for (const char* file : {"tile.lst", "boundary.lst", "colors.pal", "walk.dat"}) {
    AddRead(floor, world.GameDir(), file);
  }
  AddMapRedraw(floor, world);
  AddRead(floor, world.GameDir(), "portal.dat");
  return floor;
}

void StartUpStep(benchmark::State& bench, const World* world) {
  const FloorCalls floor = SetUpStartUp(*world);
  const std::uint64_t before = FilesOpenedSoFar();
  std::uint64_t opened = 0;
  for (auto _ : bench) {
    PowerOnAndStart(*world);  // the power-on resets the counters
    opened += FilesOpenedSoFar();
  }
  bench.counters["files_game"] =
      static_cast<double>(opened + before - before) / static_cast<double>(bench.iterations());
  bench.counters["files_floor"] = static_cast<double>(FilesOpened(floor));
}

void StartUpFloor(benchmark::State& bench, const World* world) {
  MeasureFloor(bench, SetUpStartUp(*world));
}

// --- The table -------------------------------------------------------------

struct Figures {
  double micros = 0;
  double filesGame = -1;
  double filesFloor = -1;
};

class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // With repetitions the fastest one counts: on a shared machine the
      // slower ones measure the neighbours.
      Figures& figures = results[run.benchmark_name()];
      const double micros = run.GetAdjustedRealTime();
      figures.micros = figures.micros == 0 ? micros : std::min(figures.micros, micros);
      if (auto it = run.counters.find("files_game"); it != run.counters.end()) {
        figures.filesGame = it->second.value;
      }
      if (auto it = run.counters.find("files_floor"); it != run.counters.end()) {
        figures.filesFloor = it->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Figures> results;
};

const char* const kSteps[] = {"arrow_step", "portal", "dialogue", "menu", "start_up"};

// The ratio to its floor each step should keep: start-up 1.3 on both
// worlds, every other step 1.2 on the bundled world and 1.3 on the large one.
const char* GoalRatio(std::string_view step, const World& world) {
  return step == "start_up" || world.name != "bundled" ? "<= 1.30" : "<= 1.20";
}

void PrintStepTable(const TableReporter& reporter, const std::vector<World>& worlds) {
  std::cout << "\n| step | world | time (us) | floor (us) | ratio | goal | files |\n"
            << "|---|---|---:|---:|---:|---:|---:|\n";
  for (const World& world : worlds) {
    for (const char* step : kSteps) {
      const auto time = reporter.results.find(std::string(step) + "/" + world.name);
      const auto floor = reporter.results.find(std::string(step) + "/" + world.name + "/floor");
      if (time == reporter.results.end() || floor == reporter.results.end()) continue;
      std::ostringstream files;
      files << time->second.filesGame;
      if (time->second.filesGame != time->second.filesFloor) {
        files << " (floor " << time->second.filesFloor << "!)";
      }
      std::cout << std::fixed << "| " << step << " | " << world.name << " | "
                << std::setprecision(1) << time->second.micros << " | " << floor->second.micros
                << " | " << std::setprecision(2) << time->second.micros / floor->second.micros
                << " | " << GoalRatio(step, world) << " | " << files.str() << " |\n";
    }
  }
}

// --- Whole-process figures ---------------------------------------------------

constexpr int kProcessKeys = 10000;

std::string ArrowScript(int keys) {
  static const char* const kArrows[] = {"up", "down", "left", "right"};
  std::mt19937 random(1234);
  std::string script;
  for (int i = 0; i < keys; ++i) {
    script += kArrows[random() % 4];
    script += '\n';
  }
  return script;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void PrintProcessFigures(const std::string& program, const fs::path& bundledDrive, int startRuns,
                         int walkRuns) {
  std::string folder = (fs::temp_directory_path() / "velmor-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  const fs::path emptyScript = fs::path(folder) / "none.keys";
  const fs::path walkScript = fs::path(folder) / "walk.keys";
  std::ofstream(emptyScript) << "";
  std::ofstream(walkScript) << ArrowScript(kProcessKeys);

  auto run = [&](const fs::path& script) {
    ProcessFigures figures = RunProcess(
        program, {"--headless", "--keys", script.string(), "--drive-c", bundledDrive.string()});
    if (figures.exitStatus != 0) {
      throw std::runtime_error("velmor exited with status " + std::to_string(figures.exitStatus));
    }
    return figures;
  };
  std::vector<double> startSeconds;
  std::vector<double> trueSeconds;
  long startPeak = 0;
  for (int i = 0; i < startRuns; ++i) {
    const ProcessFigures figures = run(emptyScript);
    startSeconds.push_back(figures.seconds);
    startPeak = std::max(startPeak, figures.peakKilobytes);
    trueSeconds.push_back(RunProcess("/bin/true", {}).seconds);
  }
  std::vector<double> walkSeconds;
  long walkPeak = 0;
  for (int i = 0; i < walkRuns; ++i) {
    const ProcessFigures figures = run(walkScript);
    walkSeconds.push_back(figures.seconds);
    walkPeak = std::max(walkPeak, figures.peakKilobytes);
  }
  fs::remove_all(folder);

  std::cout << std::fixed << std::setprecision(2)
            << "\n| whole process, bundled world, headless | figure | goal |\n"
            << "|---|---:|---:|\n"
            << "| start-up to the first key wait (median of " << startRuns << " runs, ms) | "
            << Median(startSeconds) * 1e3 << " | |\n"
            << "| starting and ending /bin/true, for comparison (ms) | "
            << Median(trueSeconds) * 1e3 << " | |\n"
            << "| peak memory of that run (MB) | " << static_cast<double>(startPeak) / 1024
            << " | <= 5.00 |\n"
            << "| " << kProcessKeys << "-key walk (median of " << walkRuns << " runs, s) | "
            << std::setprecision(3) << Median(walkSeconds) << " | |\n"
            << "| keys per second | " << std::setprecision(0) << kProcessKeys / Median(walkSeconds)
            << " | >= 60000 |\n"
            << "| peak memory of the walk (MB, ru_maxrss) | " << std::setprecision(2)
            << static_cast<double>(walkPeak) / 1024 << " | <= 5.00 |\n";
}

}  // namespace
}  // namespace velmor::bench

int main(int argc, char** argv) {
  using namespace velmor::bench;
  benchmark::Initialize(&argc, argv);
  // Our own flags: --process_runs=N runs the whole-process figures N times
  // (0 leaves them out); --program=PATH measures another build of velmor.
  int processRuns = 5;
  std::string program = VELMOR_PROGRAM;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.starts_with("--process_runs=")) processRuns = std::stoi(argument.substr(15));
    if (argument.starts_with("--program=")) program = argument.substr(10);
  }

  const std::unique_ptr<velmor::test::FixtureWorld> large = MakeLargeWorld();
  const std::vector<World> worlds = {
      {"bundled", VELMOR_BUNDLED_DRIVE, "NotProgrammed"},
      {"large", large->Drive(), kLastDialogue},
  };
  using Step = void (*)(benchmark::State&, const World*);
  const std::pair<const char*, std::pair<Step, Step>> steps[] = {
      {"arrow_step", {ArrowStep, ArrowStepFloor}}, {"portal", {Portal, PortalFloor}},
      {"dialogue", {Dialogue, DialogueFloor}},     {"menu", {Menu, MenuFloor}},
      {"start_up", {StartUpStep, StartUpFloor}},
  };
  for (const World& world : worlds) {
    for (const auto& [name, step] : steps) {
      const std::string base = std::string(name) + "/" + world.name;
      const World* at = &world;
      const Step measured = step.first;
      const Step floor = step.second;
      benchmark::RegisterBenchmark(base.c_str(), [=](benchmark::State& bench) {
        measured(bench, at);
      })->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((base + "/floor").c_str(), [=](benchmark::State& bench) {
        floor(bench, at);
      })->Unit(benchmark::kMicrosecond);
    }
  }
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintStepTable(reporter, worlds);
  if (processRuns > 0)
    PrintProcessFigures(program, VELMOR_BUNDLED_DRIVE, 4 * processRuns, processRuns);
  benchmark::Shutdown();
  return 0;
}
