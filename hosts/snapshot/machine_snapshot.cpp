#include "hosts/snapshot/machine_snapshot.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "game/host/dos_error.h"
#include "game/shell/game_state.h"
#include "hosts/machine/linux_file_io.h"
#include "hosts/machine/snapshot_access.h"
#include "hosts/snapshot/drive_scratch_files.h"
#include "hosts/snapshot/snapshot_error.h"
#include "hosts/snapshot/snapshot_format.h"
#include "output/output_file.h"

namespace velmor::snapshot {
namespace {

namespace fs = std::filesystem;

// Far beyond a snapshot of any world (kMaxBodyBytes packed can only shrink).
constexpr std::size_t kMaxSnapshotFileBytes =
    kHeaderBytes + kMaxBodyBytes + kMaxBodyBytes / 100 + 64;

std::string Why(int error) { return std::strerror(error); }

// A carried file as the game would read it, with its date; its bytes are
// nothing when it is absent.
CarriedFile ReadCarried(std::string_view name) {
  CarriedFile file;
  file.name = std::string(name);
  try {
    file.bytes = machine::LoadExistingFile(name);
    if (file.bytes) {
      const std::optional<std::string> path = machine::FileToRead(name);
      std::error_code error;
      if (path) file.date = fs::last_write_time(*path, error).time_since_epoch().count();
    }
  } catch (const HostError& failure) {
    throw SnapshotError("cannot read " + std::string(name) + ": " +
                        std::string(ErrorText(failure.error)));
  }
  return file;
}

// Where the game would write a carried file.
fs::path CarriedTarget(std::string_view name) {
  try {
    return machine::FileForWriting(name);
  } catch (const HostError& failure) {
    throw SnapshotError("cannot write " + std::string(name) + ": " +
                        std::string(ErrorText(failure.error)));
  }
}

// A new file of these bytes beside `target`, under a temporary name, dated
// `date` when given; the caller renames it into place. Throws SnapshotError,
// leaving nothing.
fs::path WriteTemporary(const fs::path& target, std::span<const std::uint8_t> bytes,
                        std::optional<std::int64_t> date = std::nullopt) {
  static unsigned counter = 0;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  for (;;) {
    const fs::path temporary =
        folder / (std::string(machine::kTemporaryPrefix) + "snapshot-" + std::to_string(getpid()) +
                  "-" + std::to_string(++counter) + ".tmp");
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw SnapshotError("cannot write " + target.string() + ": " + Why(errno));
    int error = machine::WriteAll(fd, bytes);
    if (error == 0 && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && date) {
      std::error_code dateError;
      fs::last_write_time(temporary, fs::file_time_type(fs::file_time_type::duration(*date)),
                          dateError);
      error = dateError.value();
    }
    if (error != 0) {
      unlink(temporary.c_str());
      throw SnapshotError("cannot write " + target.string() + ": " + Why(error));
    }
    return temporary;
  }
}

std::unique_ptr<Snapshot> Capture(double clock) {
  if (machine::AnyFileOpen()) throw SnapshotError("cannot save while the game has a file open");
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->world = CurrentWorld();
  snapshot->clock = clock;
  snapshot->randomState = machine::RandomGeneratorState();
  snapshot->screen = machine::Screen();
  snapshot->game = state;
  for (const ScratchFile& file : kScratchFiles) {
    if (file.carried) snapshot->files.push_back(ReadCarried(file.name));
  }
  return snapshot;
}

std::vector<std::uint8_t> ReadSnapshotFile(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw SnapshotError("cannot read " + file.string() + ": " + Why(errno));
  std::vector<std::uint8_t> bytes;
  try {
    bytes = machine::ReadAndClose(fd);
  } catch (const HostError&) {
    throw SnapshotError("cannot read " + file.string() + ": not a file of a snapshot's size");
  }
  if (bytes.size() > kMaxSnapshotFileBytes) throw SnapshotError("not a velmor snapshot");
  return bytes;
}

// The carried files as the snapshot has them: every new one is written
// first under a temporary name, and only when all are there are they
// renamed into place and the absent ones removed.
void RestoreCarriedFiles(const std::vector<CarriedFile>& files) {
  std::vector<fs::path> targets;
  for (const CarriedFile& file : files) targets.push_back(CarriedTarget(file.name));
  std::vector<std::pair<fs::path, fs::path>> staged;  // temporary, target
  try {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (files[i].bytes) {
        staged.emplace_back(WriteTemporary(targets[i], *files[i].bytes, files[i].date), targets[i]);
      }
    }
  } catch (const SnapshotError&) {
    for (const auto& [temporary, target] : staged) unlink(temporary.c_str());
    throw;
  }
  for (const auto& [temporary, target] : staged) rename(temporary.c_str(), target.c_str());
  for (const CarriedFile& file : files) {
    try {
      if (!file.bytes) machine::RemoveFile(file.name);
    } catch (const HostError&) {
      // Nothing there to remove.
    }
  }
}

}  // namespace

WorldDigest CurrentWorld() {
  // Worked out anew each time (about a millisecond for the bundled world):
  // a save is rare, and no cached digest can outlive a changed world.
  return DigestOfWorld(machine::CurrentFolderLinuxPath());
}

void SaveSnapshot(const fs::path& file, double clock) {
  const std::vector<std::uint8_t> bytes = EncodeSnapshot(*Capture(clock));
  // As every file left for the player: whole or not at all, and only over a
  // plain file (save=/dev/null must not replace the device).
  try {
    output::WriteWholeFile(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const output::OutputFileError& failure) {
    throw SnapshotError(failure.what());
  }
}

double LoadSnapshot(const fs::path& file) {
  const std::unique_ptr<Snapshot> snapshot = DecodeSnapshot(ReadSnapshotFile(file), CurrentWorld());
  RestoreCarriedFiles(snapshot->files);
  state = snapshot->game;
  machine::SetRandomGeneratorState(snapshot->randomState);
  machine::ScreenForRestore() = snapshot->screen;
  machine::ScreenRestored();
  return snapshot->clock;
}

}  // namespace velmor::snapshot
