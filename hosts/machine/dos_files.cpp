// Open files on drive C:. An Input or Binary file is read whole when it is
// opened and its descriptor closed at once, so reads are served from memory
// and no Linux descriptor stays open between the game's calls. An Output
// file collects its bytes in memory and is written by CloseFile.

#include <errno.h>
#include <fcntl.h>

#include <algorithm>
#include <cstring>

#include "game/host/host.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/machine_state.h"
#include "hosts/machine/snapshot_access.h"

namespace velmor {
namespace {

// As many files as DOS programs of the time could have open.
constexpr std::size_t kMaxOpenFiles = 255;

using machine::OpenFileRecord;

OpenFileRecord& OpenRecord(FileNumber file) {
  auto& files = machine::Machine().files;
  if (file < 1 || static_cast<std::size_t>(file) > files.size() || !files[file - 1]) {
    RaiseError(DosError::BadFileMode);
  }
  return *files[file - 1];
}

OpenFileRecord& OpenRecord(FileNumber file, FileMode mode) {
  OpenFileRecord& record = OpenRecord(file);
  if (record.mode != mode) RaiseError(DosError::BadFileMode);
  return record;
}

FileNumber AddRecord(OpenFileRecord record) {
  auto& files = machine::Machine().files;
  auto slot = std::find_if(files.begin(), files.end(), [](const auto& f) { return !f; });
  if (slot == files.end()) {
    if (files.size() >= kMaxOpenFiles) RaiseError(DosError::TooManyFiles);
    slot = files.insert(files.end(), std::nullopt);
  }
  *slot = std::move(record);
  ++machine::Machine().stats.filesOpened;
  return static_cast<FileNumber>(slot - files.begin()) + 1;
}

// O_NONBLOCK so that a pipe in the folder cannot hang the open; the read
// refuses anything but a regular file afterwards.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;

OpenFileRecord OpenForOutput(std::string_view name) {
  const machine::DosPath path = machine::ParseFileName(name);
  const machine::ResolvedFile resolved = machine::ResolveFile(path);
  OpenFileRecord record;
  record.mode = FileMode::Output;
  record.target = drive::TargetForWriting(resolved.folder, resolved.Entry(), path.parts.back());
  return record;
}

// The file a name leads to, opened for reading, or -1 when its folder holds
// no such file. The exact spelling is tried first with one open(); only
// when that fails are the folders listed to match letter case.
int OpenExistingFile(std::string_view name) {
  const machine::DosPath path = machine::ParseFileName(name);
  const std::string& leaf = path.parts.back();
  if (drive::OverlayMayHold(leaf)) {
    std::vector<std::string> folder;
    try {
      folder = machine::WalkFolders(
          path.absolute ? std::vector<std::string>{} : machine::Machine().currentFolder,
          std::span<const std::string>(path.parts).first(path.parts.size() - 1));
    } catch (const HostError&) {
      folder.clear();  // the drive's own reading below reports the name
    }
    if (const int overlaid = drive::OpenFromOverlay(folder, leaf); overlaid >= 0) return overlaid;
    if (drive::HiddenByOverlay(folder, leaf)) return -1;
  }
  if (const int fd = machine::OpenAsSpelled(path, kReadFlags); fd >= 0) return fd;
  // EXDEV (a link the kernel would not follow) is looked at again part by
  // part too: a link may stand when realpath finds it still on the drive.
  if (errno != ENOENT && errno != ENOTDIR && errno != EXDEV) machine::RaiseErrno(errno);
  const machine::ResolvedFile resolved = machine::ResolveFile(path);
  if (!resolved.found) return -1;
  std::vector<std::string> names = resolved.folder;
  names.push_back(resolved.name);
  const int fd = drive::Open(names, kReadFlags);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    if (errno == EXDEV) RaiseError(DosError::PathNotFound);
    machine::RaiseErrno(errno);
  }
  return fd;
}

// Stops the program with "File not found", the name kept for the report.
[[noreturn]] void RaiseFileNotFound(std::string_view name) {
  const machine::DosPath path = machine::ParseFileName(name);
  std::string full = "C:";
  if (!path.absolute) {
    for (const std::string& folder : machine::Machine().currentFolder)
      full += "\\" + machine::DosUpper(folder);
  }
  for (const std::string& part : path.parts) full += "\\" + machine::DosUpper(part);
  machine::Machine().missingFile = full;
  RaiseError(DosError::FileNotFound);
}

}  // namespace

namespace machine {

std::optional<std::vector<std::uint8_t>> LoadExistingFile(std::string_view name) {
  const int fd = OpenExistingFile(name);
  if (fd < 0) return std::nullopt;
  return drive::ReadAndClose(fd);
}

}  // namespace machine

std::int64_t FileWrittenAt(std::string_view name) {
  const int fd = OpenExistingFile(name);
  if (fd < 0) RaiseFileNotFound(name);
  return drive::WrittenAtAndClose(fd);
}

FileNumber OpenFile(std::string_view name, FileMode mode) {
  if (mode == FileMode::Output) return AddRecord(OpenForOutput(name));
  std::optional<std::vector<std::uint8_t>> bytes = machine::LoadExistingFile(name);
  if (!bytes && mode == FileMode::Input) RaiseFileNotFound(name);
  OpenFileRecord record;
  record.mode = mode;
  if (bytes) {
    machine::Machine().stats.bytesRead += bytes->size();
    record.bytes = std::move(*bytes);
  }
  return AddRecord(std::move(record));
}

void CloseFile(FileNumber file) {
  OpenFileRecord record = std::move(OpenRecord(file));
  machine::Machine().files[file - 1].reset();
  if (record.mode == FileMode::Output) drive::Write(record.target, record.bytes);
}

std::string_view UnreadBytes(FileNumber file) {
  const OpenFileRecord& record = OpenRecord(file, FileMode::Input);
  return std::string_view(reinterpret_cast<const char*>(record.bytes.data()), record.bytes.size())
      .substr(record.position);
}

void SkipBytes(FileNumber file, std::size_t count) {
  OpenFileRecord& record = OpenRecord(file, FileMode::Input);
  if (count > record.bytes.size() - record.position) RaiseError(DosError::InputPastEnd);
  record.position += count;
}

std::size_t ReadBytesAt(FileNumber file, std::size_t offset, std::span<std::uint8_t> out) {
  const OpenFileRecord& record = OpenRecord(file);
  if (record.mode == FileMode::Output) RaiseError(DosError::BadFileMode);
  if (offset >= record.bytes.size()) return 0;
  const std::size_t count = std::min(out.size(), record.bytes.size() - offset);
  std::memcpy(out.data(), record.bytes.data() + offset, count);
  return count;
}

void WriteBytes(FileNumber file, std::string_view bytes) {
  OpenFileRecord& record = OpenRecord(file, FileMode::Output);
  if (bytes.size() > drive::kMaxFileBytes - record.bytes.size()) {
    RaiseError(DosError::OutOfMemory);
  }
  record.bytes.insert(record.bytes.end(), bytes.begin(), bytes.end());
}

}  // namespace velmor

namespace velmor::machine {

void CloseAllFiles() {
  // Every file is closed even when writing one fails; the first failure is
  // reported once all are closed.
  std::optional<HostError> firstFailure;
  for (FileNumber file = 1; file <= static_cast<FileNumber>(Machine().files.size()); ++file) {
    if (!Machine().files[file - 1]) continue;
    try {
      CloseFile(file);
    } catch (const HostError& failure) {
      if (!firstFailure) firstFailure = failure;
    }
  }
  Machine().files.clear();
  if (firstFailure) throw *firstFailure;
}

}  // namespace velmor::machine
