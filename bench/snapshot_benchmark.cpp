// Saving and loading a snapshot of the whole machine on the bundled world,
// in one process: the game is started headless and walked a few steps, and
// at its next exploration key wait (the one place a snapshot is taken or
// put back) the same snapshot is saved again and again, then loaded again
// and again. Each figure is one whole save (the state, the screen, the
// scratch files, compressed, written beside the file, synced and renamed)
// or one whole load (read, checked against the world's digest, put back).
// A save is also taken apart: the world's digest (which lists every file
// of the world), the machine captured, the snapshot encoded and written,
// and of that the writing alone, the same bytes written whole and synced as
// any kept file is: what a save must cost at least on that disk.
//
// Two copies of the world: as built, whose battle.exe is the battle program
// itself (5.7 MB with its debugging information, digested with the rest of
// the world at the first save or load of the run), and as installed, whose
// battle.exe is the small launcher of the installed battle program. Every
// figure twice: on the disk as it is, and with a writer beside it that
// keeps the same disk busy with synced writes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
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
#include "output/output_file.h"
#include "tests/support/bundled_world.h"
#include "tests/support/temp_folder.h"

namespace {

using AtTheWait = std::function<void()>;

// The headless front end, which at the first exploration wait after its
// script's keys runs the measurement and then ends the run.
class MeasuringFrontend : public velmor::headless::HeadlessFrontend {
 public:
  MeasuringFrontend(const std::string& script, AtTheWait measure)
      : HeadlessFrontend(velmor::run_files::ParseKeyScript(script),
                         velmor::machine::Frontend::kMorningClock, std::filesystem::current_path()),
        measure_(std::move(measure)) {}

  std::string WaitExplorationKey() override {
    if (keysLeft_-- > 0) return HeadlessFrontend::WaitExplorationKey();
    measure_();
    throw velmor::machine::KeysExhausted{};
  }

 private:
  int keysLeft_ = 6;
  AtTheWait measure_;
};

// Six steps of the hero first, so that the snapshot holds a game under way.
const char* const kWalk = "up\nup\nleft\nleft\ndown\nright\n";

struct World {
  const char* name;
  std::filesystem::path drive;
};

void RunGame(const World& world, const AtTheWait& measure) {
  using namespace velmor;
  MeasuringFrontend frontend(kWalk, measure);
  ResetGameState();
  machine::StartMachine({world.drive}, frontend);
  const machine::RunOutcome outcome = machine::CloseRunFiles(machine::RunUntilEnd([] { Main(); }));
  if (outcome.error) throw std::runtime_error(std::string(ErrorText(*outcome.error)));
}

// Synced writes of 64 KB into a file of 16 MB beside the snapshots, one
// after the other for as long as it lives: a disk shared with a program
// that syncs all the time, as a build or a download can be.
class BusyDisk {
 public:
  explicit BusyDisk(std::filesystem::path file)
      : file_(std::move(file)), writer_([this] { Write(); }) {}
  BusyDisk(const BusyDisk&) = delete;
  BusyDisk& operator=(const BusyDisk&) = delete;
  ~BusyDisk() {
    stop_ = true;
    writer_.join();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  // Megabytes a second the writer had written so far.
  double Megabytes() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    return static_cast<double>(written_) / 1e6 / seconds;
  }

 private:
  void Write() {
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_DSYNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(64 * 1024, 'x');
    for (off_t at = 0; !stop_; at = (at + 1) % 256) {
      const ssize_t done = pwrite(fd, block.data(), block.size(), at * 64 * 1024);
      if (done <= 0) break;
      written_ += done;
    }
    close(fd);
  }

  std::filesystem::path file_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> written_{0};
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::thread writer_;
};

// What one figure measures, at the exploration wait, in the snapshots'
// folder.
using Part = void (*)(benchmark::State&, const std::filesystem::path& folder);

// A new file for each save, as the window's F5 makes them: a save over the
// same file again and again also deletes a file each time, and this disk
// (ext4 without a journal) then takes longer for every new file while
// thousands were deleted in the last minute, which no player's saves come
// near. The files are removed once the figure is taken.
class NewFiles {
 public:
  explicit NewFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  NewFiles(const NewFiles&) = delete;
  NewFiles& operator=(const NewFiles&) = delete;
  ~NewFiles() {
    std::error_code ignored;
    for (int i = 0; i < made_; ++i) std::filesystem::remove(Name(i), ignored);
  }
  std::filesystem::path Next() { return Name(made_++); }

 private:
  std::filesystem::path Name(int i) const {
    return folder_ / ("save-" + std::to_string(i) + ".snapshot");
  }
  std::filesystem::path folder_;
  int made_ = 0;
};

void Save(benchmark::State& benchState, const std::filesystem::path& folder) {
  NewFiles files(folder);
  std::filesystem::path last;
  for (auto _ : benchState) velmor::snapshot::SaveSnapshot(last = files.Next(), 36000.0);
  benchState.counters["snapshot_bytes"] = static_cast<double>(std::filesystem::file_size(last));
}

void SaveOver(benchmark::State& benchState, const std::filesystem::path& folder) {
  for (auto _ : benchState) velmor::snapshot::SaveSnapshot(folder / "over.snapshot", 36000.0);
}

void Digest(benchmark::State& benchState, const std::filesystem::path&) {
  for (auto _ : benchState) benchmark::DoNotOptimize(velmor::snapshot::CurrentWorld());
}

void Capture(benchmark::State& benchState, const std::filesystem::path&) {
  const velmor::snapshot::WorldDigest world = velmor::snapshot::CurrentWorld();
  for (auto _ : benchState) velmor::snapshot::HeldSnapshot held(36000.0, world);
}

void EncodeAndWrite(benchmark::State& benchState, const std::filesystem::path& folder) {
  const velmor::snapshot::HeldSnapshot held(36000.0, velmor::snapshot::CurrentWorld());
  NewFiles files(folder);
  for (auto _ : benchState) held.Write(files.Next());
}

void WriteAlone(benchmark::State& benchState, const std::filesystem::path& folder) {
  const std::filesystem::path sample = folder / "sample.snapshot";
  velmor::snapshot::SaveSnapshot(sample, 36000.0);
  std::ifstream in(sample, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  NewFiles files(folder);
  for (auto _ : benchState) velmor::output::WriteWholeFile(files.Next(), bytes);
}

void Load(benchmark::State& benchState, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / "load.snapshot";
  velmor::snapshot::SaveSnapshot(file, 36000.0);
  for (auto _ : benchState) benchmark::DoNotOptimize(velmor::snapshot::LoadSnapshot(file));
}

struct Figure {
  const char* name;
  Part part;
  const char* row;   // in the table
  const char* goal;  // in milliseconds, or empty
};

const Figure kFigures[] = {
    {"save", Save, "save, a new file each time", "<= 2.000"},
    {"digest", Digest, "of it: the world's digest (its files listed)", ""},
    {"capture", Capture, "of it: the machine captured", ""},
    {"write", EncodeAndWrite, "of it: encoded, written whole and synced", ""},
    {"write_alone", WriteAlone, "of that: the same bytes written whole and synced", ""},
    {"save_over", SaveOver, "save over the last one, again and again", ""},
    {"load", Load, "load", "<= 1.000"},
};

void Measure(benchmark::State& benchState, const World* world, Part part, bool busy) {
  const velmor::test::TempFolder saves("snapshot-benchmark");
  std::optional<BusyDisk> disk;
  if (busy) disk.emplace(saves.Path() / "busy-disk");
  RunGame(*world, [&] { part(benchState, saves.Path()); });
  if (disk) benchState.counters["busy_megabytes"] = disk->Megabytes();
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
      if (auto it = run.counters.find("busy_megabytes"); it != run.counters.end()) {
        busyMegabytes_ = std::max(busyMegabytes_, it->second.value);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintTable(const std::vector<World>& worlds) const {
    std::printf(
        "\n| snapshot, bundled world | world | quiet disk (ms) | busy disk (ms) | goal (ms) "
        "|\n|---|---|---:|---:|---:|\n");
    for (const World& world : worlds) {
      for (const Figure& figure : kFigures) {
        const std::string name = std::string(figure.name) + "/" + world.name;
        std::string row = figure.row;
        if (figure.part == Save)
          row += " (" + std::to_string(static_cast<long>(bytes_)) + " bytes)";
        std::printf("| %s | %s | %.3f | %.3f | %s |\n", row.c_str(), world.name,
                    Fastest(name + "/quiet"), Fastest(name + "/busy"), figure.goal);
      }
    }
    std::printf(
        "\nThe busy disk: a writer beside the snapshots syncing every 64 KB it writes, "
        "%.0f MB/s at most.\n",
        busyMegabytes_);
  }

 private:
  double Fastest(const std::string& name) const {
    const auto it = fastest_.find(name);
    return it == fastest_.end() ? 0 : it->second;
  }
  std::map<std::string, double> fastest_;
  double bytes_ = 0;
  double busyMegabytes_ = 0;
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
    for (const Figure& figure : kFigures) {
      for (const bool busy : {false, true}) {
        const std::string name =
            std::string(figure.name) + "/" + world.name + (busy ? "/busy" : "/quiet");
        const World* at = &world;
        const Part part = figure.part;
        // A fifth of a second each: every save leaves a file deleted, and a
        // file system slows down creating files while thousands were
        // deleted in the last minute, which no player's saves come near.
        benchmark::RegisterBenchmark(
            name.c_str(), [=](benchmark::State& state) { Measure(state, at, part, busy); })
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
      }
    }
  }
  FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable(worlds);
  benchmark::Shutdown();
  return 0;
}
