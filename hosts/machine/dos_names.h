#pragma once
// DOS names on drive C:. A name is taken apart (drive, folders, last part),
// its folders are found in the Linux file system one by one without regard to letter
// case, and nothing it names may lie outside the drive's Linux folder.
//
// Every Linux folder here is given as Linux names below the drive's root
// (Machine().currentFolder is one); LinuxFolderPath turns them into a path.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/dos_error.h"

namespace velmor::machine {

// "Path not found" raised because a name goes through a symbolic link that
// leads off the drive, so that a caller that must tell it from a missing
// name can catch it first; everywhere else it is the HostError it derives from.
struct LinkLeavesDrive : HostError {};
[[noreturn]] void RaiseLinkLeavesDrive();

// Upper-casing as DOS does it: the letters a..z only.
char DosUpper(char character);
std::string DosUpper(std::string_view text);
bool SameDosName(std::string_view a, std::string_view b);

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

// The Linux path of a folder given as Linux names below the drive's root.
std::string LinuxFolderPath(std::span<const std::string> folder);

// Follows folder parts from `start`: "." and empty parts stay, ".." goes up
// ("Path not found" above the root), any other part must name a folder
// ("Path not found" when it does not).
std::vector<std::string> WalkFolders(std::vector<std::string> start,
                                     std::span<const std::string> parts);

enum class EntryKind { Any, Folder };

// The Linux name of the entry of `folder` that `dosName` names: the exact
// name when that exists, else the first case-insensitive match in byte
// order. Raises PathNotFound when the folder cannot be listed or the entry
// is a link that leads off the drive.
std::optional<std::string> FindEntry(std::span<const std::string> folder, std::string_view dosName,
                                     EntryKind kind);

// True when the Linux path, with every link followed, lies on the drive.
bool StaysOnDrive(const std::string& linuxPath);

// The Linux file a DOS file name leads to. `found` is false when its folder
// exists but holds no such entry; linuxPath then ends in the name as spelled.
struct ResolvedFile {
  std::vector<std::string> folder;
  std::string name;  // the entry's Linux name, or the name as spelled
  std::string linuxPath;
  bool found = false;
};

// A DOS file name (not a folder): BadFileName for a name that ends in a
// separator, PathNotFound for a missing folder, PathFileAccessError when
// the last part is "." or "..".
DosPath ParseFileName(std::string_view name);
ResolvedFile ResolveFile(const DosPath& path);

// One open() of the name exactly as spelled, worth a try before any folder
// is listed: most names are spelled as on the disk. Returns the fd, or -1
// with errno set: EXDEV when the name goes through a link that leaves the
// drive or is absolute; ENOENT or ENOTDIR when the name must be looked up
// part by part (and always for a name that holds "." or "..").
int OpenAsSpelled(const DosPath& path, int flags);

// Opens Linux names below the drive's root (a folder and an entry, or a
// folder alone; none is the root) through the descriptor the machine holds
// on the drive, never by the drive's path: a drive folder swapped for a link
// while the game runs is not followed. Links inside the drive are followed
// only where they stay on it. Returns the fd, or -1 with errno set (EXDEV
// for a link that leaves the drive, ENOENT while the drive is missing).
int OpenOnDrive(std::span<const std::string> names, int flags);

// DOS wildcards, letter case ignored: * any run of characters, ? any one;
// "*.*" matches every name.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace velmor::machine
