#include "hosts/snapshot/machine_snapshot.h"

#include <errno.h>
#include <fcntl.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "game/host/dos_error.h"
#include "game/host/host.h"
#include "game/shell/game_state.h"
#include "game/shell/reread_world.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/drive_scratch_files.h"
#include "hosts/machine/snapshot_access.h"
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

// A carried file's date is kept in nanoseconds since 2174-01-01 00:00 UTC,
// the epoch of the desktop library's file clock, in which snapshots have
// always stored it; the drive speaks nanoseconds since 1970. The epoch is
// written out so that the web page, whose library's file clock counts from
// 1970, reads and writes the same dates. Both ways are checked, so that a
// forged date is refused, not wrapped.
std::int64_t FileClockOffset() { return kFileDateEpoch; }

std::int64_t FileClockDate(std::int64_t writtenAt) {
  std::int64_t date = 0;
  if (__builtin_sub_overflow(writtenAt, FileClockOffset(), &date)) {
    throw SnapshotError("a carried file's date is out of range");
  }
  return date;
}

std::int64_t UnixDate(std::int64_t date) {
  std::int64_t writtenAt = 0;
  if (__builtin_add_overflow(date, FileClockOffset(), &writtenAt)) {
    throw SnapshotError("not a velmor snapshot: a carried file's date is out of range");
  }
  return writtenAt;
}

// A carried file as the game would read it, with its date; its bytes are
// nothing when it is absent.
CarriedFile ReadCarried(std::string_view name) {
  CarriedFile file;
  file.name = std::string(name);
  try {
    file.bytes = machine::LoadExistingFile(name);
    if (file.bytes) file.date = FileClockDate(FileWrittenAt(name));
  } catch (const HostError& failure) {
    throw SnapshotError("cannot read " + std::string(name) + ": " +
                        std::string(ErrorText(failure.error)));
  }
  return file;
}

std::unique_ptr<Snapshot> Capture(double clock, const std::optional<WorldDigest>& world) {
  if (machine::AnyFileOpen()) throw SnapshotError("cannot save while the game has a file open");
  auto snapshot = std::make_unique<Snapshot>();
  snapshot->world = world ? *world : CurrentWorld();
  snapshot->clock = clock;
  snapshot->randomState = machine::RandomGeneratorState();
  snapshot->screen = machine::Screen();
  snapshot->game = state;
  for (const drive::ScratchFile& file : drive::kScratchFiles) {
    if (file.carried) snapshot->files.push_back(ReadCarried(file.name));
  }
  return snapshot;
}

std::vector<std::uint8_t> ReadSnapshotFile(const fs::path& file) {
  // A save into this folder that was killed midway left its scratch file.
  output::SweepScratchBeside(file);
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) throw SnapshotError("cannot read " + file.string() + ": " + Why(errno));
  std::vector<std::uint8_t> bytes;
  try {
    bytes = drive::ReadAndClose(fd);
  } catch (const HostError&) {
    throw SnapshotError("cannot read " + file.string() + ": not a file of a snapshot's size");
  }
  if (bytes.size() > kMaxSnapshotFileBytes) throw SnapshotError("not a velmor snapshot");
  return bytes;
}

// The carried files as the snapshot has them, put back as one
// (machine::PutBackFiles): nothing changes unless every one is written.
void RestoreCarriedFiles(const std::vector<CarriedFile>& files) {
  std::vector<machine::FileToPutBack> putBack;
  for (const CarriedFile& file : files) {
    putBack.push_back(
        {file.name, file.bytes,
         file.bytes ? std::optional<std::int64_t>(UnixDate(file.date)) : std::nullopt});
  }
  try {
    machine::PutBackFiles(putBack);
  } catch (const HostError& failure) {
    throw SnapshotError("cannot put back the game's files: " +
                        std::string(ErrorText(failure.error)));
  }
}

}  // namespace

WorldDigest CurrentWorld() { return DigestOfWorld(machine::CurrentFolder()); }

std::string CurrentPlace() { return state.currentMap; }

namespace {

void WriteEncoded(const fs::path& file, const Snapshot& snapshot) {
  const std::vector<std::uint8_t> bytes = EncodeSnapshot(snapshot);
  // As every file left for the player: whole or not at all, and only over a
  // plain file (save=/dev/null must not replace the device).
  try {
    output::WriteWholeFile(
        file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const output::OutputFileError& failure) {
    throw SnapshotError(failure.what());
  }
}

}  // namespace

namespace {

void PutBackMachine(const Snapshot& snapshot) {
  RestoreCarriedFiles(snapshot.files);
  state = snapshot.game;
  machine::SetRandomGeneratorState(snapshot.randomState);
  machine::ScreenForRestore() = snapshot.screen;
  machine::ScreenRestored();
}

}  // namespace

void SaveSnapshot(const fs::path& file, double clock) {
  WriteEncoded(file, *Capture(clock, std::nullopt));
}

HeldSnapshot::HeldSnapshot(double clock, const std::optional<WorldDigest>& world)
    : snapshot_(Capture(clock, world)), takenAt_(std::time(nullptr)) {}
HeldSnapshot::~HeldSnapshot() = default;
HeldSnapshot::HeldSnapshot(HeldSnapshot&&) noexcept = default;
HeldSnapshot& HeldSnapshot::operator=(HeldSnapshot&&) noexcept = default;

void HeldSnapshot::Write(const fs::path& file) const { WriteEncoded(file, *snapshot_); }

void HeldSnapshot::GoOnInRebuiltWorld() const {
  std::vector<CarriedFile> files = snapshot_->files;
  for (CarriedFile& file : files) {
    // The tile list start-up just wrote, of the tiles as they are now.
    if (file.name == "tile.lst" && file.bytes) file.bytes = ReadCarried(file.name).bytes;
  }
  RestoreCarriedFiles(files);
  machine::SetRandomGeneratorState(snapshot_->randomState);
  GoOnInRereadWorld(snapshot_->game);
}

void HeldSnapshot::NameWorld(const WorldDigest& world) { snapshot_->world = world; }

const WorldDigest& HeldSnapshot::World() const { return snapshot_->world; }

const std::string& HeldSnapshot::Place() const { return snapshot_->game.currentMap; }

void HeldSnapshot::PutBack() const { PutBackMachine(*snapshot_); }

double LoadSnapshot(const fs::path& file) {
  const std::unique_ptr<Snapshot> snapshot = DecodeSnapshot(ReadSnapshotFile(file), CurrentWorld());
  PutBackMachine(*snapshot);
  return snapshot->clock;
}

}  // namespace velmor::snapshot
