// The live preview: from a tile's source saved under velmor-build-world
// --watch to the new picture in the running window. The bundled world's
// sources are copied and built, the window started on them (scale 2,
// nearest) on a virtual X server of its own, and the grass picture saved ten
// times over, by turns the bog's picture and its own; each time is from the
// file's close to the change of a grass cell on the window. Prints the
// figures and the machine's load; fails on none.
// Run: build/bench/velmor_preview_benchmark

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/spawned_process.h"
#include "tests/window_driver/x_window_driver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSaves = 10;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// As an editor saves over a picture: the same file, truncated and written.
void SaveOver(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

int main() {
  std::string display;
  const pid_t xvfb = velmor::bench::StartXvfb(display, "1280x1024");
  if (xvfb <= 0) {
    std::cout << "no Xvfb: nothing to measure\n";
    return 0;
  }
  setenv("DISPLAY", display.c_str(), 1);
  char folderName[] = "/tmp/velmor-preview-XXXXXX";
  const fs::path folder = mkdtemp(folderName);
  const fs::path sources = folder / "src";
  const fs::path drive = folder / "c";
  fs::copy(VELMOR_WORLD_SOURCES, sources, fs::copy_options::recursive);
  const std::string builder = std::string(VELMOR_TOOLS_DIR) + "/velmor-build-world";
  int status = 0;
  waitpid(velmor::bench::Start({builder, sources.string(), drive.string()}), &status, 0);
  const std::string grass = Bytes(sources / "art" / "grass.png");
  const std::string bog = Bytes(sources / "art" / "bog.png");
  const pid_t velmor = velmor::bench::Start({VELMOR_PROGRAM, "--scale", "2", "--scaling", "nearest",
                                             "--new", "--drive-c", drive.string()},
                                            {{"XDG_DATA_HOME", (folder / "data").string()},
                                             {"XDG_CONFIG_HOME", (folder / "config").string()}});
  pid_t watcher = -1;
  std::vector<double> times;
  std::cout << "load before (/proc/loadavg): " << Load() << "\n";
  try {
    velmor::test::XWindowDriver driver;
    if (!driver.FindWindow("velmor", std::chrono::seconds(20))) {
      throw velmor::test::XDriverError("no window appeared");
    }
    watcher = velmor::bench::Start({builder, sources.string(), drive.string(), "--watch"});
    // The window started and the watcher's first build (which changes
    // nothing) done.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Row 1, column 2 of frst1 is grass: a cell of 32 x 38 pixels at
    // scale 2 (each row 2.4 pixels tall).
    for (int save = 0; save < kSaves; ++save) {
      const velmor::test::RgbPicture before = driver.Grab(64, 39, 32, 38);
      SaveOver(sources / "art" / "grass.png", save % 2 == 0 ? bog : grass);
      const auto saved = Clock::now();
      const auto deadline = saved + std::chrono::seconds(10);
      while (driver.Grab(64, 39, 32, 38) == before && Clock::now() < deadline) {
      }
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - saved).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    driver.Type("Escape");
  } catch (const std::exception& failure) {
    std::cout << "could not measure: " << failure.what() << "\n";
  }
  velmor::bench::Stop(watcher);
  velmor::bench::Stop(velmor);
  velmor::bench::Stop(xvfb);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (times.empty()) return 0;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("save to picture over %d saves of the grass (ms):", kSaves);
  for (const double time : times) std::printf(" %.0f", time);
  std::printf("\nmedian %.0f, worst %.0f (goal: under 500)\n", sorted[sorted.size() / 2],
              sorted.back());
  std::cout << "load after (/proc/loadavg, " << std::thread::hardware_concurrency()
            << " cores): " << Load() << "\n";
  return 0;
}
