/*
 * Opens a path without waiting, then checks the open descriptor rather than the name, so what was
 * checked is what gets read. ReadPlainFile reads through it directly; ToStream passes it to a C
 * stream.
 */
#include "input/plain_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace velmor::input {
namespace {

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& why) {
  throw PlainFileError(path.string() + ": " + why);
}

std::string WhatStandsThere(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

}  // namespace

PlainFile::PlainFile(const std::filesystem::path& path) : path_(path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) Refuse(path, std::strerror(errno));
  struct stat facts {};
  if (fstat(fd_, &facts) != 0) {
    // Saved first, since close may change errno; closed by hand, since a throwing constructor's
    // destructor does not run.
    const int error = errno;
    close(fd_);
    Refuse(path, std::strerror(error));
  }
  if (!S_ISREG(facts.st_mode)) {
    close(fd_);
    Refuse(path, WhatStandsThere(facts.st_mode) + ", not a plain file; only plain files are read");
  }
}

PlainFile::~PlainFile() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<std::FILE, PlainFile::CloseStream> PlainFile::ToStream() {
  std::FILE* stream = fdopen(fd_, "rb");
  if (stream == nullptr) Refuse(path_, std::strerror(errno));
  // The stream owns the descriptor now, so the destructor must not close it too; had fdopen
  // failed, the destructor still would.
  fd_ = -1;
  return std::unique_ptr<std::FILE, CloseStream>(stream);
}

std::string ReadPlainFile(const std::filesystem::path& path, std::size_t most) {
  const PlainFile file(path);
  std::string bytes;
  char buffer[65536];
  while (bytes.size() < most) {
    // Asks for no more than is left: with `most` at 100000, 65536 bytes, then 34464 after a full
    // read.
    const ssize_t got =
        read(file.Descriptor(), buffer, std::min(sizeof buffer, most - bytes.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) Refuse(path, std::strerror(errno));
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

}  // namespace velmor::input
