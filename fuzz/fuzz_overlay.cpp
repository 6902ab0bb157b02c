// The player's overlay with anything planted in it: files, folders, pipes
// and links (to a secret beside the overlay, to the drive, dangling) under
// names of the game's files and folders, then the game's file calls on DOS
// names drawn from the input. Nothing outside the drive and the overlay is
// ever read or written: the secret is never read, and the folder beside the
// overlay never changes.

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "game/host/host.h"
#include "hosts/machine/drive.h"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

constexpr std::string_view kSecret = "the secret beside the overlay";

const fs::path& Outside() {
  static const fs::path outside =
      fuzz::Drive().parent_path() / (fuzz::Drive().filename().string() + "-outside");
  return outside;
}

const fs::path& OverlayFolder() {
  static const fs::path overlay =
      fuzz::Drive().parent_path() / (fuzz::Drive().filename().string() + "-overlay");
  return overlay;
}

// The overlay's copy of the game directory.
fs::path Mirror() {
  return OverlayFolder() / fs::canonical(fuzz::Drive()).relative_path() / "velmor";
}

std::vector<std::string> OutsideEntries() {
  std::vector<std::string> names;
  std::error_code error;
  for (auto entry = fs::recursive_directory_iterator(Outside(), error);
       !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
    names.push_back(entry->path().string());
  }
  return names;
}

std::string Pick(FuzzedDataProvider& input, std::initializer_list<std::string_view> names) {
  if (input.ConsumeIntegralInRange(0, 7) == 0) return input.ConsumeRandomLengthString(12);
  return std::string(names.begin()[input.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)]);
}

// Something at a path below the overlay's copy of the game directory.
void Plant(FuzzedDataProvider& input) {
  std::string relative = Pick(input, {"", "tiles", "maps", "velmor", ".."});
  relative += "/" + Pick(input, {"tile.lst", "tmpshot2.grh", "passback.tmp", "passtuff.tmp",
                                 "hero.rec", "frst1.map", "portal.dat", "tiles", "maps", "velmor"});
  const fs::path at = (Mirror() / relative).lexically_normal();
  std::error_code error;
  // The plants are laid by this harness, not by the game: one that would go
  // through a link planted before (out of the overlay) or over one is left
  // out, so that only the game's own calls can touch what lies outside.
  const fs::path overlay = fs::weakly_canonical(OverlayFolder(), error);
  const fs::path parent = fs::weakly_canonical(at.parent_path(), error);
  if (error || std::mismatch(overlay.begin(), overlay.end(), parent.begin(), parent.end()).first !=
                   overlay.end()) {
    return;
  }
  // Nor over a FIFO planted before: writing a file there would wait for a
  // reader for ever.
  if (fs::is_symlink(at, error) || fs::is_fifo(at, error)) return;
  fs::create_directories(at.parent_path(), error);
  switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
      std::ofstream(at, std::ios::binary) << input.ConsumeRandomLengthString(64);
      break;
    case 1:
      fs::create_directories(at, error);
      break;
    case 2:
      fs::create_symlink(Outside() / "secret.txt", at, error);
      break;
    case 3:
      fs::create_directory_symlink(Outside(), at, error);
      break;
    case 4:
      fs::create_symlink(fuzz::Drive() / "velmor" / "portal.dat", at, error);
      break;
    default:
      mkfifo(at.c_str(), 0600);
      break;
  }
}

void TouchAsTheGameDoes(FuzzedDataProvider& input) {
  const std::string name = Pick(
      input, {"tile.lst", "TMPSHOT2.GRH", "passback.tmp", "c:\\velmor\\passtuff.tmp", "hero.rec",
              "maps\\frst1.map", "..\\velmor\\tile.lst", "tiles\\tile.lst", "portal.dat"});
  try {
    switch (input.ConsumeIntegralInRange(0, 4)) {
      case 0:
      case 1: {
        const FileNumber file = OpenFile(name, FileMode::Input);
        if (UnreadBytes(file).find(kSecret) != std::string_view::npos) __builtin_trap();
        CloseFile(file);
        break;
      }
      case 2: {
        // The secret written through the game and read back is no leak: the
        // fuzzer learns its text from the check below and would write it.
        const std::string bytes = input.ConsumeRandomLengthString(32);
        if (bytes.find(kSecret) != std::string::npos) break;
        const FileNumber file = OpenFile(name, FileMode::Output);
        WriteBytes(file, bytes);
        CloseFile(file);
        break;
      }
      case 3:
        RemoveFileIfPresent(name);
        break;
      default:
        FileWrittenAt(name);
        break;
    }
  } catch (const HostError&) {
    // A refusal is the drive's answer to a planted entry.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  fuzz::WriteBaseWorld();
  std::error_code error;
  fs::remove_all(OverlayFolder(), error);
  fs::remove_all(Outside(), error);
  fs::create_directories(Outside());
  std::ofstream(Outside() / "secret.txt", std::ios::binary) << kSecret;
  const std::vector<std::string> outside = OutsideEntries();

  drive::SetOverlay({OverlayFolder(), true, false, {}});
  fuzz::FuzzFrontend frontend;
  fuzz::StartOnDrive(frontend);
  const int plants = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < plants; ++i) Plant(input);
  while (input.remaining_bytes() > 0) TouchAsTheGameDoes(input);
  machine::CloseAllFiles();
  drive::SetOverlay({});

  if (OutsideEntries() != outside) __builtin_trap();
  std::ifstream secret(Outside() / "secret.txt", std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(secret), {}) != kSecret) __builtin_trap();
  return 0;
}
