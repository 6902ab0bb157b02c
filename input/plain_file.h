#pragma once
// Every file a user hands the tools to read (a picture, a map, a world's
// sources) is opened the same way, as the game opens its own files: plain
// files only. The open does not wait (O_NONBLOCK), so a named pipe or a
// device at the name cannot hang it, and the descriptor is then asked what
// it is: anything but a regular file is refused in one line that names it.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace velmor::input {

// The message names the path and what stands there, in one line.
struct PlainFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A read-only descriptor of a regular file, closed when it goes.
class PlainFile {
 public:
  // Throws PlainFileError for a missing or unreadable file and for anything
  // that is not a regular file (a pipe, a device, a folder, a socket).
  explicit PlainFile(const std::filesystem::path& path);
  ~PlainFile();
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;

  int Descriptor() const { return fd_; }
  // Hands the descriptor over to a C stream, which closes it.
  struct CloseStream {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, CloseStream> ToStream();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// The whole file, or its first `most` bytes. Throws PlainFileError as
// PlainFile does, and for a read that fails.
std::string ReadPlainFile(const std::filesystem::path& path,
                          std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace velmor::input
