/*
 * Keeps one record, shared by the whole process, of the folder mounted as drive C: and the
 * descriptor held on it. Mount starts the record afresh and looks for the folder at once. While no
 * descriptor is held, RootFd and RootPath look again, so a folder that turns up later is still
 * found. FolderPath then builds host paths on the resolved root.
 */
#include "hosts/linux/drive/drive_root.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "hosts/machine/drive.h"
#include "hosts/machine/linux_errors.h"

namespace velmor::linux_drive {
namespace {

struct RootRecord {
  std::filesystem::path driveC;
  std::string path;
  int fd = -1;
  int openError = ENOENT;
};

RootRecord root;

void LookForRoot() {
  std::error_code ignored;
  std::string absolute =
      std::filesystem::absolute(root.driveC, ignored).lexically_normal().string();
  char* resolved = realpath(absolute.c_str(), nullptr);
  std::string path = resolved != nullptr ? std::string(resolved) : absolute;
  free(resolved);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  root.path = std::move(path);
  if (resolved == nullptr) {
    root.openError = ENOENT;
    return;
  }
  root.fd = open(root.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  root.openError = root.fd < 0 ? errno : 0;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    // Release leaves the other object at -1, so one owner closes the descriptor taken over.
    if (fd_ >= 0) close(fd_);
    fd_ = other.Release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) close(fd_);
}

int RootFd() {
  if (root.fd < 0) LookForRoot();
  // Set from the record, since a failed realpath may have left another errno.
  if (root.fd < 0) errno = root.openError;
  return root.fd;
}

const std::string& RootPath() {
  if (root.fd < 0) LookForRoot();
  return root.path;
}

void SetRelativePath(std::string& relative, Names names) {
  relative.clear();
  for (const std::string& name : names) {
    // "velmor" and "tile.lst" give "velmor/tile.lst", with no slash in front that would make the
    // path absolute.
    if (!relative.empty()) relative += '/';
    relative += name;
  }
  if (relative.empty()) relative = ".";
}

void RaiseFolderError(int error) {
  if (error == ENOENT || error == ENOTDIR || error == EXDEV || error == ELOOP) {
    throw HostError{DosError::PathNotFound};
  }
  machine::RaiseErrno(error);
}

}  // namespace velmor::linux_drive

namespace velmor::drive {

void Mount(const std::filesystem::path& driveC) {
  using linux_drive::root;
  // The record holds a plain int that nothing closes by itself, so overwriting it first would leak
  // the descriptor.
  if (root.fd >= 0) close(root.fd);
  root = linux_drive::RootRecord{};
  root.driveC = driveC;
  linux_drive::LookForRoot();
}

std::filesystem::path MountedFolder() { return linux_drive::root.driveC; }

std::string FolderPath(Names folder) {
  std::string path = linux_drive::RootPath();
  for (const std::string& part : folder) {
    path += '/';
    path += part;
  }
  return path;
}

void RaiseLinkLeavesDrive() {
  LinkLeavesDrive leaves;
  leaves.error = DosError::PathNotFound;
  throw leaves;
}

}  // namespace velmor::drive
