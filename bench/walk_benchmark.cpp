// A 1,000-key walk over the bundled world, headless and in one process: how
// many keys a second the game gets through, and how many files each pass of
// the exploration loop opens (every image and table is read from its file
// again, so this count is the game's real cost).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "game/host/dos_error.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "hosts/headless/headless_frontend.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/run_end.h"

namespace {

constexpr int kKeys = 1000;

// Arrow keys in a fixed pseudo-random order: the hero wanders, bumps into
// blocking tiles and goes through whatever portals he meets.
std::string WalkScript() {
  static const char* const kArrows[] = {"up", "down", "left", "right"};
  std::mt19937 random(1234);
  std::string script;
  for (int i = 0; i < kKeys; ++i) {
    script += kArrows[random() % 4];
    script += '\n';
  }
  return script;
}

void RunWalk(const std::string& script) {
  using namespace velmor;
  headless::HeadlessFrontend frontend(run_files::ParseKeyScript(script), 36000.0,
                                      std::filesystem::current_path());
  ResetGameState();
  machine::StartMachine({VELMOR_BUNDLED_DRIVE}, frontend);
  const machine::RunOutcome outcome = machine::CloseRunFiles(machine::RunUntilEnd([] { Main(); }));
  // The bundled world never stops with an error: one would make the figures
  // those of a broken walk.
  if (outcome.error) throw std::runtime_error(std::string(ErrorText(*outcome.error)));
}

void BM_ThousandKeyWalk(benchmark::State& benchState) {
  // Start-up alone (a script with no key) tells which opens belong to it.
  RunWalk("");
  const auto startUpOpens = static_cast<double>(velmor::machine::Stats().filesOpened);
  const std::string script = WalkScript();
  double filesPerPass = 0;
  for (auto _ : benchState) {
    RunWalk(script);
    filesPerPass =
        (static_cast<double>(velmor::machine::Stats().filesOpened) - startUpOpens) / kKeys;
  }
  benchState.counters["keys_per_second"] =
      benchmark::Counter(kKeys, benchmark::Counter::kIsIterationInvariantRate);
  benchState.counters["files_opened_per_pass"] = filesPerPass;
  benchState.counters["files_opened_at_start"] = startUpOpens;
}
BENCHMARK(BM_ThousandKeyWalk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
