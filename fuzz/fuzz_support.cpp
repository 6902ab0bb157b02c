/*
 * Gives the fuzz targets one temporary drive per process and starts the machine on it. Drive
 * creates the folder on first use, and the other helpers reach the game directory through it.
 * Files stay between inputs until ClearGameDirectory or a later write replaces them, while
 * StartOnDrive renews only the game state and the machine.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "game/host/host.h"
#include "game/shell/game_state.h"

namespace velmor::fuzz {

std::string FuzzFrontend::WaitKey() {
  std::string key = NullFrontend::WaitKey();
  clock += secondsPerKey;
  // Wraps at midnight: 86398 plus 5 seconds gives 86403, then 3. One subtraction is enough while
  // the step is shorter than a day.
  if (clock >= 86400.0) clock -= 86400.0;
  return key;
}

namespace {

// A drive of its own for each fuzzing process, removed when the process
// ends normally (a crash leaves it for the one who reads the crash).
struct FuzzDrive {
  std::filesystem::path path;
  FuzzDrive() {
    std::string name = (std::filesystem::temp_directory_path() / "velmor-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's inside name itself, so path can be set only afterwards.
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary folder: " + name);
    path = name;
    std::filesystem::create_directories(path / "velmor");
  }
  ~FuzzDrive() {
    // The error code keeps a failed removal from throwing out of the destructor, which would
    // terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::filesystem::path& Drive() {
  static const FuzzDrive drive;
  return drive.path;
}

void ClearGameDirectory() {
  std::filesystem::remove_all(Drive() / "velmor");
  std::filesystem::create_directories(Drive() / "velmor");
}

void WriteGameFile(const std::string& relativePath, std::string_view bytes) {
  const auto path = Drive() / "velmor" / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void StartOnDrive(FuzzFrontend& frontend) {
  ResetGameState();
  machine::StartMachine({Drive()}, frontend);
  // Needs the machine already started, with Drive() as its drive.
  RunCommand("cd c:\\velmor");
}

}  // namespace velmor::fuzz
