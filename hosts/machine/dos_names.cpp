// Links inside the drive are allowed, links that lead off it are not. The
// common case, a name spelled as on the disk, is one openat2 with
// RESOLVE_BENEATH from the drive's root: the kernel refuses any link that
// would leave it (and any absolute link), at no extra cost. Where a name is
// looked up part by part, each part is lstat'ed anyway, and only the parts
// that are links are checked with realpath against the drive's resolved
// root; that is also the second opinion on a link openat2 refused.
// realpath after a plain open() stands in for openat2 on kernels without it.

#include "hosts/machine/dos_names.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "game/host/dos_error.h"
#include "game/shell/letter_case.h"
#include "hosts/machine/linux_errors.h"
#include "hosts/machine/linux_paths.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

constexpr std::size_t kMaxNameBytes = 1024;
constexpr std::size_t kMaxPartBytes = 255;

bool IsSeparator(char character) { return character == '\\' || character == '/'; }

bool IsAsciiLetter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool IsWildcard(char character) { return character == '*' || character == '?'; }

void CheckPart(std::string_view part, bool wildcardsAllowed) {
  if (part.size() > kMaxPartBytes) RaiseError(DosError::BadFileName);
  for (char character : part) {
    if (IsWildcard(character) ? !wildcardsAllowed : NoDosNameHolds(character)) {
      RaiseError(DosError::BadFileName);
    }
  }
}

bool IsDotPart(std::string_view part) { return part == "." || part == ".."; }

std::string JoinLinuxPath(std::string folderPath, std::string_view name) {
  folderPath += '/';
  folderPath += name;
  return folderPath;
}

bool IsLinuxFolder(const std::string& linuxPath) {
  struct stat status {};
  return stat(linuxPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// lstat found a link: it may stand only when it leads somewhere on the drive.
void CheckLinkStaysOnDrive(const std::string& linuxPath) {
  struct stat status {};
  if (lstat(linuxPath.c_str(), &status) == 0 && S_ISLNK(status.st_mode) &&
      !StaysOnDrive(linuxPath)) {
    RaiseLinkLeavesDrive();
  }
}

// Joins Linux names with '/', "." for none.
std::string RelativePath(std::span<const std::string> names) {
  std::string relative;
  for (const std::string& name : names) {
    if (!relative.empty()) relative += '/';
    relative += name;
  }
  return relative.empty() ? std::string(".") : relative;
}

long OpenBeneath(int rootFd, const std::string& relative, int flags) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
}

// The part of a resolved Linux path below the drive's root, or nothing when
// it lies elsewhere.
std::optional<std::string> BelowRoot(const std::string& resolved) {
  const std::string& root = DriveRoot();
  if (root == "/") return resolved.size() > 1 ? resolved.substr(1) : std::string(".");
  if (!resolved.starts_with(root)) return std::nullopt;
  if (resolved.size() == root.size()) return std::string(".");
  if (resolved[root.size()] != '/') return std::nullopt;
  return resolved.substr(root.size() + 1);
}

}  // namespace

bool NoDosNameHolds(char character) {
  const auto code = static_cast<unsigned char>(character);
  if (code < 0x20 || code == 0x7F) return true;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(character) != std::string_view::npos;
}

std::optional<char> CharacterNoDosNameHolds(std::string_view linuxName) {
  for (const char character : linuxName) {
    if (NoDosNameHolds(character)) return character;
  }
  return std::nullopt;
}

void RaiseLinkLeavesDrive() {
  LinkLeavesDrive leaves;
  leaves.error = DosError::PathNotFound;
  throw leaves;
}

char DosUpper(char character) { return UpperCaseLetter(character); }

std::string DosUpper(std::string_view text) {
  std::string upper(text);
  for (char& character : upper) character = DosUpper(character);
  return upper;
}

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(a[i]) != DosUpper(b[i])) return false;
  }
  return true;
}

DosPath ParseDosPath(std::string_view name, Wildcards wildcards) {
  if (name.empty() || name.size() > kMaxNameBytes) RaiseError(DosError::BadFileName);
  if (name.size() >= 2 && name[1] == ':' && IsAsciiLetter(name[0])) {
    if (DosUpper(name[0]) != 'C') RaiseError(DosError::PathNotFound);
    name.remove_prefix(2);
  }
  DosPath path;
  path.absolute = !name.empty() && IsSeparator(name[0]);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    const bool last = end == name.size();
    CheckPart(part, last && wildcards == Wildcards::AllowedInLastPart);
    if (!part.empty() || last) path.parts.emplace_back(part);
    if (last) break;
    start = end + 1;
  }
  return path;
}

std::string LinuxFolderPath(std::span<const std::string> folder) {
  std::string path = DriveRoot();
  for (const std::string& part : folder) {
    path += '/';
    path += part;
  }
  return path;
}

std::vector<std::string> WalkFolders(std::vector<std::string> start,
                                     std::span<const std::string> parts) {
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (start.empty()) RaiseError(DosError::PathNotFound);
      start.pop_back();
      continue;
    }
    std::optional<std::string> entry = FindEntry(start, part, EntryKind::Folder);
    if (!entry) RaiseError(DosError::PathNotFound);
    start.push_back(std::move(*entry));
  }
  return start;
}

std::optional<std::string> FindEntry(std::span<const std::string> folder, std::string_view dosName,
                                     EntryKind kind) {
  const std::string folderPath = LinuxFolderPath(folder);
  const std::string exactPath = JoinLinuxPath(folderPath, dosName);
  struct stat status {};
  if (lstat(exactPath.c_str(), &status) == 0 &&
      (kind == EntryKind::Any || IsLinuxFolder(exactPath))) {
    if (S_ISLNK(status.st_mode) && !StaysOnDrive(exactPath)) RaiseLinkLeavesDrive();
    return std::string(dosName);
  }

  FolderListing listing = OpenFolderListing(folderPath);
  if (!listing) {
    if (errno == ENOENT || errno == ENOTDIR) RaiseError(DosError::PathNotFound);
    RaiseErrno(errno);
  }
  std::optional<std::string> best;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (!SameDosName(name, dosName) || (best && name >= *best)) continue;
    if (kind == EntryKind::Folder && entry->d_type != DT_DIR &&
        !IsLinuxFolder(JoinLinuxPath(folderPath, name))) {
      continue;
    }
    best = std::string(name);
  }
  if (best) CheckLinkStaysOnDrive(JoinLinuxPath(folderPath, *best));
  return best;
}

bool StaysOnDrive(const std::string& linuxPath) {
  const std::optional<std::string> real = RealPath(linuxPath);
  if (!real) return false;
  const std::string_view resolved = *real;
  const std::string& root = DriveRoot();
  if (root == "/") return true;
  return resolved.starts_with(root) &&
         (resolved.size() == root.size() || resolved[root.size()] == '/');
}

DosPath ParseFileName(std::string_view name) {
  DosPath path = ParseDosPath(name);
  if (path.parts.back().empty()) RaiseError(DosError::BadFileName);
  return path;
}

ResolvedFile ResolveFile(const DosPath& path) {
  const std::vector<std::string>& start =
      path.absolute ? std::vector<std::string>{} : Machine().currentFolder;
  const std::string& leaf = path.parts.back();
  if (IsDotPart(leaf)) {
    WalkFolders(start, path.parts);
    RaiseError(DosError::PathFileAccessError);
  }
  ResolvedFile resolved;
  resolved.folder =
      WalkFolders(start, std::span<const std::string>(path.parts).first(path.parts.size() - 1));
  std::optional<std::string> entry = FindEntry(resolved.folder, leaf, EntryKind::Any);
  resolved.found = entry.has_value();
  resolved.name = entry ? *entry : leaf;
  resolved.linuxPath = JoinLinuxPath(LinuxFolderPath(resolved.folder), resolved.name);
  return resolved;
}

namespace {

// Where the kernel cannot open beneath a held folder: an ordinary open, and
// then EXDEV for a file that a link took off the drive.
int OpenCheckingItStays(const std::string& linuxPath, int flags) {
  const int fd = open(linuxPath.c_str(), flags);
  if (fd >= 0 && !StaysOnDrive(linuxPath)) {
    close(fd);
    errno = EXDEV;
    return -1;
  }
  return fd;
}

}  // namespace

int OpenAsSpelled(const DosPath& path, int flags) {
  MachineRecord& record = Machine();
  std::string relative;
  auto append = [&relative](const std::string& part) {
    if (!relative.empty()) relative += '/';
    relative += part;
  };
  if (!path.absolute) {
    for (const std::string& part : record.currentFolder) append(part);
  }
  for (const std::string& part : path.parts) {
    if (part.empty() || IsDotPart(part)) {
      errno = ENOENT;
      return -1;
    }
    append(part);
  }
  const std::string& root = DriveRoot();
  if (record.driveRootFd >= 0 && record.beneathOpensWork) {
    const long fd = OpenBeneath(record.driveRootFd, relative, flags);
    if (fd >= 0 || (errno != ENOSYS && errno != E2BIG)) return static_cast<int>(fd);
    record.beneathOpensWork = false;
  }
  return OpenCheckingItStays(root + "/" + relative, flags);
}

int OpenOnDrive(std::span<const std::string> names, int flags) {
  MachineRecord& record = Machine();
  DriveRoot();
  if (record.driveRootFd < 0) {
    errno = ENOENT;
    return -1;
  }
  if (record.beneathOpensWork) {
    const long fd = OpenBeneath(record.driveRootFd, RelativePath(names), flags);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == EXDEV) {
      // An absolute link, or one the kernel would not follow beneath the
      // root: where it really ends decides, and that place is then opened
      // beneath the held root again, with no link left on the way.
      const std::optional<std::string> real = RealPath(LinuxFolderPath(names));
      const std::optional<std::string> below = real ? BelowRoot(*real) : std::nullopt;
      if (!below) {
        errno = EXDEV;
        return -1;
      }
      return static_cast<int>(OpenBeneath(record.driveRootFd, *below, flags));
    }
    if (errno != ENOSYS && errno != E2BIG) return -1;
    record.beneathOpensWork = false;
  }
  return OpenCheckingItStays(LinuxFolderPath(names), flags);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // Greedy matching with one backtrack point: the last '*' seen.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || DosUpper(pattern[p]) == DosUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace velmor::machine
