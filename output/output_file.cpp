#include "output/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <streambuf>
#include <string>

namespace velmor::output {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

[[noreturn]] void Fail(const std::filesystem::path& path, const std::string& why) {
  throw OutputFileError(path.string() + ": " + why);
}

[[noreturn]] void FailWithErrno(const std::filesystem::path& path, int error) {
  Fail(path, std::string("could not be written (") + std::strerror(error) + ")");
}

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a pipe";
  return "not a regular file";
}

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// A stream buffer onto a file descriptor that keeps the errno of the first
// failed write.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type character) override {
    if (Drain() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(character);
      pbump(1);
    }
    return traits_type::not_eof(character);
  }
  int sync() override { return Drain(); }

 private:
  int Drain() {
    if (error_ == 0) error_ = WriteAll(fd_, std::string_view(pbase(), pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
  }

  int fd_;
  int error_ = 0;
  char buffer_[65536];
};

// A name beside the target that this write alone uses.
std::string TemporaryName(const std::string& targetName) {
  static std::atomic<unsigned> counter{0};
  return "." + targetName.substr(0, 64) + "." + std::to_string(getpid()) + "-" +
         std::to_string(++counter) + ".part";
}

// Renames the written file over `name`; 0, or the errno of the failure
// (EEXIST: what stands at `name` is no longer a regular file). With nothing
// there before, nothing that appeared meanwhile is replaced; over a file,
// the two are exchanged and what came out is looked at, so that a link or a
// device put there after the first look is put back rather than replaced.
int MoveIntoPlace(int folder, const std::string& temporary, const std::string& name) {
  if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EEXIST && errno != EINVAL) return errno;
  if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
    if (errno != EINVAL) return errno;
    // A file system that can do neither: the plain rename.
    return renameat(folder, temporary.c_str(), folder, name.c_str()) == 0 ? 0 : errno;
  }
  struct stat old {};
  if (fstatat(folder, temporary.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(old.st_mode)) {
    renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE);
    return EEXIST;
  }
  unlinkat(folder, temporary.c_str(), 0);
  return 0;
}

}  // namespace

void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  WriteWholeFile(path, [bytes](std::ostream& out) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  });
}

void WriteWholeFile(const std::filesystem::path& path,
                    const std::function<void(std::ostream&)>& produce) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") Fail(path, "names no file");
  const std::filesystem::path folderPath = path.has_parent_path() ? path.parent_path() : ".";
  const Descriptor folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) FailWithErrno(path, errno);

  struct stat existing {};
  const bool exists = fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) FailWithErrno(path, errno);
  if (exists && !S_ISREG(existing.st_mode)) {
    Fail(path,
         std::string("is ") + KindOf(existing.st_mode) + ", not a regular file; left as it is");
  }

  std::string temporary;
  int fd = -1;
  while (fd < 0) {
    temporary = TemporaryName(name);
    fd = openat(folder.Get(), temporary.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) FailWithErrno(path, errno);
  }
  Descriptor file(fd);
  int error = 0;
  try {
    DescriptorBuffer buffer(file.Get());
    std::ostream out(&buffer);
    produce(out);
    out.flush();
    error = buffer.Error();
    if (error == 0 && !out) error = EIO;
  } catch (...) {
    unlinkat(folder.Get(), temporary.c_str(), 0);
    throw;
  }
  if (error == 0 && exists && fchmod(file.Get(), existing.st_mode & 07777) != 0) error = errno;
  // On the disk before it takes the name, so that a crash cannot leave the
  // name on an empty file (a snapshot above all).
  if (error == 0 && fsync(file.Get()) != 0) error = errno;
  if (file.Close() != 0 && error == 0) error = errno;
  if (error == 0) error = MoveIntoPlace(folder.Get(), temporary, name);
  if (error != 0) {
    unlinkat(folder.Get(), temporary.c_str(), 0);
    if (error == EEXIST)
      Fail(path, "was replaced by something else while it was written; left as it is");
    FailWithErrno(path, error);
  }
}

}  // namespace velmor::output
