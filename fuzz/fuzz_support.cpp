#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <fstream>

#include "game/host/host.h"
#include "game/shell/game_state.h"

namespace velmor::fuzz {

std::string FuzzFrontend::WaitKey() {
  std::string key = NullFrontend::WaitKey();
  clock += secondsPerKey;
  if (clock >= 86400.0) clock -= 86400.0;
  return key;
}

const std::filesystem::path& Drive() {
  static const std::filesystem::path drive = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("velmor-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "velmor");
    return path;
  }();
  return drive;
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
  RunCommand("cd c:\\velmor");
}

}  // namespace velmor::fuzz
