// Reading, writing and removing files of the drive. Every write is the one
// whole-or-nothing write (output/whole_file.h) into a folder opened beneath
// the held root (or the held overlay), synced to the disk unless it is one
// of the game's scratch files (drive_scratch_files.h), and a snapshot put
// back always; every removal is an unlinkat in such a folder.

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "hosts/linux/drive/drive_root.h"
#include "hosts/linux/drive/overlay.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/drive_scratch_files.h"
#include "hosts/machine/linux_errors.h"
#include "output/whole_file.h"

namespace velmor::linux_drive {
namespace {

// The folder a target lies in, held open: the drive's (raising "Path not
// found" when it has gone or now leads off the drive) or the overlay's
// copy, made when it is missing.
FileDescriptor OpenTargetFolder(const drive::WriteTarget& target) {
  if (target.overlaid) {
    FileDescriptor fd(OpenOverlayFolder(target.folder, true));
    if (fd.Get() < 0) machine::RaiseErrno(errno == ENOTDIR ? ELOOP : errno);
    return fd;
  }
  FileDescriptor fd(drive::Open(target.folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) RaiseFolderError(errno);
  return fd;
}

void RemoveTarget(const drive::WriteTarget& target) {
  const FileDescriptor folder =
      target.overlaid
          ? FileDescriptor(OpenOverlayFolder(target.folder, false))
          : FileDescriptor(drive::Open(target.folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return;
    RaiseFolderError(errno);
  }
  if (unlinkat(folder.Get(), target.name.c_str(), 0) != 0 && errno != ENOENT) {
    machine::RaiseErrno(errno == EISDIR ? EACCES : errno);
  }
}

// Whether the target already holds exactly these bytes with this date, so
// that putting it back would change nothing a reader can see.
bool AlreadyThere(int folderFd, const drive::Replacement& file) {
  if (!file.bytes || !file.writtenAt) return false;
  const FileDescriptor fd(
      openat(folderFd, file.target.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  struct stat status {};
  if (fstat(fd.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (Nanoseconds(status.st_mtim) != *file.writtenAt) return false;
  const std::vector<std::uint8_t>& wanted = *file.bytes;
  if (static_cast<std::uint64_t>(status.st_size) != wanted.size()) return false;
  std::vector<std::uint8_t> held(wanted.size() + 1);
  std::size_t filled = 0;
  while (filled < held.size()) {
    const ssize_t got = read(fd.Get(), held.data() + filled, held.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled == wanted.size() && std::equal(wanted.begin(), wanted.end(), held.begin());
}

}  // namespace
}  // namespace velmor::linux_drive

namespace velmor::drive {

using linux_drive::FileDescriptor;

namespace {

// What the first read of a file asks for: more than any of the game's files
// but the battle program, so that most files are read in that one call.
constexpr std::size_t kFirstRead = 32 * 1024;

// A read at `offset` that a pipe, a socket or a folder refuses by itself,
// raising "Access denied" for those, the DOS error of any other failure.
std::size_t ReadAt(int fd, std::uint8_t* into, std::size_t count, std::size_t offset) {
  for (;;) {
    const ssize_t got = pread(fd, into, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EINTR) continue;
    if (errno == ESPIPE || errno == EISDIR || errno == EAGAIN || errno == EINVAL) {
      throw HostError{DosError::PathFileAccessError};
    }
    machine::RaiseErrno(errno);
  }
}

}  // namespace

std::vector<std::uint8_t> ReadAndClose(int fd) {
  const FileDescriptor file(fd);
  // A plain file of a world is read in one call and asked nothing: pread
  // refuses what is not a file one can read at an offset (a pipe, a socket,
  // a folder), and the open was made O_NONBLOCK, so nothing can keep it
  // waiting. Only what fills the first read is asked what it is and how big,
  // so that a device cannot flood the game.
  thread_local std::array<std::uint8_t, kFirstRead> first;
  const std::size_t got = ReadAt(file.Get(), first.data(), first.size(), 0);
  std::vector<std::uint8_t> bytes;
  try {
    bytes.assign(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(got));
  } catch (const std::bad_alloc&) {
    throw HostError{DosError::OutOfMemory};
  }
  // A plain file reads short only at its end.
  if (got < first.size()) return bytes;
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) machine::RaiseErrno(errno);
  if (!S_ISREG(status.st_mode)) throw HostError{DosError::PathFileAccessError};
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size > kMaxFileBytes) throw HostError{DosError::OutOfMemory};
  std::size_t filled = got;
  try {
    bytes.resize(std::max(size, filled));
  } catch (const std::bad_alloc&) {
    throw HostError{DosError::OutOfMemory};
  }
  // The rest in one read for a file that stays as fstat saw it; more only if
  // it shrank meanwhile, and never more than the size fstat gave.
  while (filled < bytes.size()) {
    const std::size_t more =
        ReadAt(file.Get(), bytes.data() + filled, bytes.size() - filled, filled);
    if (more == 0) break;
    filled += more;
  }
  bytes.resize(filled);
  return bytes;
}

WriteTarget TargetForWriting(Names folder, const std::optional<std::string>& entry,
                             std::string_view leaf) {
  WriteTarget target;
  target.folder.assign(folder.begin(), folder.end());
  const FileDescriptor folderFd(Open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.Get() < 0) linux_drive::RaiseFolderError(errno);
  struct stat status {};
  if (entry && fstatat(folderFd.Get(), entry->c_str(), &status, 0) == 0 &&
      S_ISDIR(status.st_mode)) {
    throw HostError{DosError::PathFileAccessError};
  }
  if (linux_drive::IsOverlaid(folder)) {
    // The overlay takes the game's scratch files only; the world itself is
    // never written.
    if (!IsScratchFile(leaf)) throw HostError{DosError::PathFileAccessError};
    target.name = OverlayName(leaf);
    target.overlaid = true;
    return target;
  }
  if (!linux_drive::Overlay().missingBecause.empty()) {
    throw HostError{DosError::PathFileAccessError};
  }
  if (faccessat(folderFd.Get(), entry ? entry->c_str() : ".", W_OK, 0) != 0) {
    machine::RaiseErrno(errno);
  }
  target.name = entry ? *entry : std::string(leaf);
  return target;
}

void Write(const WriteTarget& target, std::span<const std::uint8_t> bytes,
           std::optional<std::int64_t> writtenAt) {
  const FileDescriptor folder = linux_drive::OpenTargetFolder(target);
  const output::Durability durability =
      IsScratchFile(target.name) ? output::Durability::Scratch : output::Durability::Kept;
  const int error =
      output::WriteWholeFileAt(folder.Get(), target.name, bytes, writtenAt, durability);
  if (error != 0) machine::RaiseErrno(error);
  if (target.overlaid) linux_drive::Unhide(target.folder, target.name);
}

void ReplaceFiles(std::span<const Replacement> files) {
  struct Staged {
    FileDescriptor folder;
    std::string scratchName;
    const Replacement* file;
  };
  std::vector<Staged> staged;
  auto discardAll = [&staged] {
    for (const Staged& each : staged) {
      output::DiscardStagedFile(each.folder.Get(), each.scratchName);
    }
  };
  try {
    for (const Replacement& file : files) {
      if (!file.bytes) continue;
      Staged each{linux_drive::OpenTargetFolder(file.target), {}, &file};
      // Most of a snapshot's files are as it left them when it is loaded
      // again in the same game: those are not written, nor synced, again.
      if (linux_drive::AlreadyThere(each.folder.Get(), file)) {
        if (file.target.overlaid) linux_drive::Unhide(file.target.folder, file.target.name);
        continue;
      }
      const std::span<const std::uint8_t> bytes = *file.bytes;
      const int error = output::StageWholeFile(
          each.folder.Get(), file.target.name,
          [bytes](int fd) { return output::WriteAll(fd, bytes); }, file.writtenAt,
          each.scratchName);
      if (error != 0) machine::RaiseErrno(error);
      staged.push_back(std::move(each));
    }
  } catch (...) {
    discardAll();
    throw;
  }
  for (std::size_t i = 0; i < staged.size(); ++i) {
    const Staged& each = staged[i];
    const int error =
        output::PlaceStagedFile(each.folder.Get(), each.scratchName, each.file->target.name);
    if (error != 0) {
      for (std::size_t j = i + 1; j < staged.size(); ++j) {
        output::DiscardStagedFile(staged[j].folder.Get(), staged[j].scratchName);
      }
      machine::RaiseErrno(error);
    }
    if (each.file->target.overlaid)
      linux_drive::Unhide(each.file->target.folder, each.file->target.name);
  }
  for (const Replacement& file : files) {
    if (file.bytes) continue;
    linux_drive::RemoveTarget(file.target);
    if (file.target.overlaid) linux_drive::Hide(file.target.folder, file.target.name);
  }
}

void Remove(Names folder, const std::optional<std::string>& entry, std::string_view leaf) {
  if (linux_drive::IsOverlaid(folder)) {
    if (!IsScratchFile(leaf)) throw HostError{DosError::PathFileAccessError};
    WriteTarget target{{folder.begin(), folder.end()}, OverlayName(leaf), true};
    linux_drive::RemoveTarget(target);
    linux_drive::Hide(folder, leaf);
    return;
  }
  if (!entry) return;
  if (!linux_drive::Overlay().missingBecause.empty()) {
    throw HostError{DosError::PathFileAccessError};
  }
  linux_drive::RemoveTarget(WriteTarget{{folder.begin(), folder.end()}, *entry, false});
}

}  // namespace velmor::drive
