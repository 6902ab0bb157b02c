#include "output/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <streambuf>
#include <string>

#include "output/whole_file.h"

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
    if (error_ == 0) {
      error_ = WriteAll(fd_, std::span(reinterpret_cast<const std::uint8_t*>(pbase()),
                                       static_cast<std::size_t>(pptr() - pbase())));
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
  }

  int fd_;
  int error_ = 0;
  char buffer_[65536];
};

// Renames the written file over `name`; 0, or the errno of the failure
// (EEXIST: what stands at `name` is no longer a regular file). With nothing
// there before, nothing that appeared meanwhile is replaced; over a file,
// the two are exchanged and what came out is looked at, so that a link or a
// device put there after the first look is put back rather than replaced.
int MoveIntoPlace(int folder, const std::string& temporary, const std::string& name) {
#if !defined(RENAME_NOREPLACE)
  // The web page's in-memory file system, which no one else writes to, has
  // only the plain rename.
  return renameat(folder, temporary.c_str(), folder, name.c_str()) == 0 ? 0 : errno;
#else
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
#endif
}

}  // namespace

void SweepScratchBeside(const std::filesystem::path& file) {
  const std::filesystem::path folderPath = file.has_parent_path() ? file.parent_path() : ".";
  const Descriptor folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) SweepStaleScratch(folder.Get());
}

namespace {

// The one way both forms below write: `write` fills the staged file's
// descriptor and returns 0 or an errno.
void WriteWholeFileBy(const std::filesystem::path& path, const std::function<int(int)>& write) {
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") Fail(path, "names no file");
  const std::filesystem::path folderPath = path.has_parent_path() ? path.parent_path() : ".";
  const Descriptor folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) FailWithErrno(path, errno);
  // What an earlier write here left when it was killed midway.
  SweepStaleScratch(folder.Get());

  struct stat existing {};
  const bool exists = fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) FailWithErrno(path, errno);
  if (exists && !S_ISREG(existing.st_mode)) {
    Fail(path,
         std::string("is ") + KindOf(existing.st_mode) + ", not a regular file; left as it is");
  }

  std::string temporary;
  int error = StageWholeFile(folder.Get(), name, write, std::nullopt, temporary);
  if (error != 0) FailWithErrno(path, error);
  error = MoveIntoPlace(folder.Get(), temporary, name);
  if (error != 0) {
    DiscardStagedFile(folder.Get(), temporary);
    if (error == EEXIST)
      Fail(path, "was replaced by something else while it was written; left as it is");
    FailWithErrno(path, error);
  }
}

}  // namespace

// Bytes go to the descriptor as they are, with no stream: the web page
// writes its snapshots this way, and iostreams would weigh a third of its
// module.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  WriteWholeFileBy(path, [bytes](int fd) {
    return WriteAll(fd,
                    std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  });
}

void WriteWholeFile(const std::filesystem::path& path,
                    const std::function<void(std::ostream&)>& produce) {
  WriteWholeFileBy(path, [&produce](int fd) {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    produce(out);
    out.flush();
    if (buffer.Error() != 0) return buffer.Error();
    return out ? 0 : EIO;
  });
}

}  // namespace velmor::output
