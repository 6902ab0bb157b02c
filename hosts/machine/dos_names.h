#pragma once
// DOS names on drive C:. A name is taken apart (drive, folders, last part)
// and its folders are found on the drive (drive.h) one by one without regard
// to letter case; nothing it names may lie outside the drive.
//
// Every folder here is given as the Linux names of its entries below the
// drive's root (Machine().currentFolder is one).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/dos_error.h"
#include "hosts/machine/drive.h"

namespace velmor::machine {

using drive::DosUpper;
using drive::EntryKind;
using drive::FindEntry;
using drive::LinkLeavesDrive;
using drive::SameDosName;

// The characters no DOS file name can hold: the control characters (0 to
// 31 and 127), the separators and wildcards, and the marks DOS keeps for its
// command lines: " * + , / : ; < = > ? [ \ ] |. A Linux file or folder whose
// name holds one is no file of the drive's: listings leave it out, and no
// DOS name reaches it (such a DOS name is "Bad file name").
bool NoDosNameHolds(char character);
// The first character of a Linux name that no DOS name can hold; nothing
// when a DOS name can name it.
std::optional<char> CharacterNoDosNameHolds(std::string_view linuxName);

// A DOS name with its drive prefix taken off and split at `\` and `/`.
struct DosPath {
  bool absolute = false;           // began with a separator: from the root of C:
  std::vector<std::string> parts;  // as spelled, "." and ".." kept; the last
                                   // part is empty when the name ends in a
                                   // separator or is a bare "C:"
};

enum class Wildcards { Refused, AllowedInLastPart };

// Raises BadFileName for an invalid name (empty, over 1024 bytes, a part
// over 255 bytes, a character NoDosNameHolds other than the separators and,
// where allowed, the wildcards, a ':' that is not a drive prefix) and
// PathNotFound for a drive other than C:.
DosPath ParseDosPath(std::string_view name, Wildcards wildcards = Wildcards::Refused);

// The host path of a folder of the drive.
inline std::string LinuxFolderPath(std::span<const std::string> folder) {
  return drive::FolderPath(folder);
}

// Follows folder parts from `start`: "." and empty parts stay, ".." goes up
// ("Path not found" above the root), any other part must name a folder
// ("Path not found" when it does not).
std::vector<std::string> WalkFolders(std::vector<std::string> start,
                                     std::span<const std::string> parts);

// The entry a DOS file name leads to. `found` is false when its folder
// exists but holds no such entry.
struct ResolvedFile {
  std::vector<std::string> folder;
  std::string name;  // the entry's Linux name, or the name as spelled
  bool found = false;
  std::optional<std::string> Entry() const {
    return found ? std::optional<std::string>(name) : std::nullopt;
  }
};

// A DOS file name (not a folder): BadFileName for a name that ends in a
// separator, PathNotFound for a missing folder, PathFileAccessError when
// the last part is "." or "..".
DosPath ParseFileName(std::string_view name);
ResolvedFile ResolveFile(const DosPath& path);

// One open of the name exactly as spelled, worth a try before any folder
// is listed: most names are spelled as on the disk. Returns the fd, or -1
// with errno set: EXDEV when the name goes through a link that leaves the
// drive; ENOENT or ENOTDIR when the name must be looked up part by part
// (and always for a name that holds "." or "..").
int OpenAsSpelled(const DosPath& path, int flags);

// DOS wildcards, letter case ignored: * any run of characters, ? any one;
// "*.*" matches every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace velmor::machine
