// Saving and loading a snapshot of the whole machine on the bundled world,
// in one process: the game is started headless and walked a few steps, and
// at its next exploration key wait (the one place a snapshot is taken or
// put back) the same snapshot is saved again and again, then loaded again
// and again. Each figure is one whole save (the state, the screen, the
// scratch files, compressed, written beside the file and renamed) or one
// whole load (read, checked against the world's digest, put back).
//
// Two copies of the world: as built, whose battle.exe is the battle program
// itself (5.7 MB with its debugging information, digested with the rest of
// the world at the first save or load of the run), and as installed, whose
// battle.exe is the small launcher of the installed battle program.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "game/host/dos_error.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "hosts/headless/headless_frontend.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/run_end.h"
#include "hosts/snapshot/machine_snapshot.h"
#include "tests/support/bundled_world.h"
#include "tests/support/temp_folder.h"

namespace {

using Measure = std::function<void(const std::filesystem::path& file)>;

// The headless front end, which at the first exploration wait after its
// script's keys runs the measurement and then ends the run.
class MeasuringFrontend : public velmor::headless::HeadlessFrontend {
 public:
  MeasuringFrontend(const std::string& script, std::filesystem::path file, Measure measure)
      : HeadlessFrontend(velmor::run_files::ParseKeyScript(script),
                         velmor::machine::Frontend::kMorningClock, std::filesystem::current_path()),
        file_(std::move(file)),
        measure_(std::move(measure)) {}

  std::string WaitExplorationKey() override {
    if (keysLeft_-- > 0) return HeadlessFrontend::WaitExplorationKey();
    measure_(file_);
    throw velmor::machine::KeysExhausted{};
  }

 private:
  int keysLeft_ = 6;
  std::filesystem::path file_;
  Measure measure_;
};

// Six steps of the hero first, so that the snapshot holds a game under way.
const char* const kWalk = "up\nup\nleft\nleft\ndown\nright\n";

struct World {
  const char* name;
  std::filesystem::path drive;
};

// In a folder of its own, as a player's saves are: a save sweeps its
// folder of what killed saves left, and the shared temporary folder holds
// thousands of other files.
std::filesystem::path SnapshotFile() {
  static const velmor::test::TempFolder saves("snapshot-benchmark");
  return saves.Path() / "benchmark.snap";
}

void RunGame(const World& world, const std::filesystem::path& file, const Measure& measure) {
  using namespace velmor;
  MeasuringFrontend frontend(kWalk, file, measure);
  ResetGameState();
  machine::StartMachine({world.drive}, frontend);
  const machine::RunOutcome outcome = machine::CloseRunFiles(machine::RunUntilEnd([] { Main(); }));
  if (outcome.error) throw std::runtime_error(std::string(ErrorText(*outcome.error)));
}

void SnapshotSave(benchmark::State& benchState, const World* world) {
  const std::filesystem::path file = SnapshotFile();
  RunGame(*world, file, [&](const std::filesystem::path& target) {
    for (auto _ : benchState) velmor::snapshot::SaveSnapshot(target, 36000.0);
  });
  benchState.counters["snapshot_bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}

void SnapshotLoad(benchmark::State& benchState, const World* world) {
  const std::filesystem::path file = SnapshotFile();
  RunGame(*world, file, [&](const std::filesystem::path& target) {
    velmor::snapshot::SaveSnapshot(target, 36000.0);
    for (auto _ : benchState) benchmark::DoNotOptimize(velmor::snapshot::LoadSnapshot(target));
  });
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

// Keeps the fastest repetition of each, as the step benchmark does: on a
// shared machine the slower ones measure the neighbours.
class FastestReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      double& fastest = fastest_[run.run_name.function_name];
      const double millis = run.GetAdjustedRealTime();
      fastest = fastest == 0 ? millis : std::min(fastest, millis);
      if (auto it = run.counters.find("snapshot_bytes"); it != run.counters.end()) {
        bytes_ = it->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintTable(const std::vector<World>& worlds) const {
    std::printf(
        "\n| snapshot, bundled world | world | time (ms) | goal (ms) |\n|---|---|---:|---:|\n");
    for (const World& world : worlds) {
      const std::string name = world.name;
      std::printf("| save (%.0f bytes) | %s | %.3f | <= 2.000 |\n", bytes_, world.name,
                  Fastest("save/" + name));
      std::printf("| load | %s | %.3f | <= 1.000 |\n", world.name, Fastest("load/" + name));
    }
  }

 private:
  double Fastest(const std::string& name) const {
    const auto it = fastest_.find(name);
    return it == fastest_.end() ? 0 : it->second;
  }
  std::map<std::string, double> fastest_;
  double bytes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const velmor::test::BundledWorldCopy installed;
  std::ofstream(installed.GameDir() / "battle.exe", std::ios::trunc)
      << "#!/bin/sh\nexec /usr/libexec/velmor/battle \"$@\"\n";
  const std::vector<World> worlds = {{"as built", VELMOR_BUNDLED_DRIVE},
                                     {"as installed", installed.Drive()}};
  // A world written in the last two seconds has its digest worked out anew
  // at every save and load (hosts/snapshot/world_identity.h); a player's
  // world, and these once they have settled, is read once a run.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  for (const World& world : worlds) {
    const World* at = &world;
    const std::string name = world.name;
    benchmark::RegisterBenchmark(("save/" + name).c_str(), [=](benchmark::State& state) {
      SnapshotSave(state, at);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("load/" + name).c_str(), [=](benchmark::State& state) {
      SnapshotLoad(state, at);
    })->Unit(benchmark::kMillisecond);
  }
  FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable(worlds);
  benchmark::Shutdown();
  return 0;
}
