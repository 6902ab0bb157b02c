#pragma once
// The Drive: the one service that turns the names of drive C: into files of
// the host. It holds the drive's folder open (the held root) and reaches
// every file through that descriptor, one name at a time, following a link
// only where it stays beneath the root, so a drive folder swapped for a link
// while the game runs is neither read nor written. It owns the player's
// overlay (where the files of a drive the game may not write go), the lock
// that keeps one run to a drive, the one whole-or-nothing write
// (output/whole_file.h), removal, dates and folder listings. The machine
// keeps the DOS side (names, the file table, the commands) and calls only
// this; hosts/linux/drive implements it on POSIX, with Linux's openat2 as a
// shortcut where the kernel has it.
//
// A folder is given as the Linux names of its entries below the root (the
// root itself: no names); an entry is the Linux name FindEntry found, a leaf
// the last part of a DOS name as the game spelled it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/host/dos_error.h"

namespace velmor::drive {

using Names = std::span<const std::string>;

// --- the held root ---

// Holds the folder of drive C: open for the machine started on it, letting
// go of the one before. A folder that is not there yet is looked for again
// at each use until it is.
void Mount(const std::filesystem::path& driveC);

// The folder Mount was last given: for a program run in the same process
// (the web page's), whose machine the game's is put back over afterwards.
std::filesystem::path MountedFolder();

// The host path of a folder of the drive, for what can only be told a path
// (a program's working folder, a message).
std::string FolderPath(Names folder);

// "Path not found" raised because a name goes through a symbolic link that
// leads off the drive, so that a caller that must tell it from a missing
// name can catch it first; everywhere else it is the HostError it derives
// from.
struct LinkLeavesDrive : HostError {};
[[noreturn]] void RaiseLinkLeavesDrive();

// --- names ---

// Upper-casing as DOS does it: the letters a..z only.
char DosUpper(char character);
std::string DosUpper(std::string_view text);
bool SameDosName(std::string_view a, std::string_view b);

enum class EntryKind { Any, Folder };

// The Linux name of the entry of `folder` that `dosName` names: the exact
// name when that exists, else the first case-insensitive match in byte
// order. Raises PathNotFound when the folder cannot be listed or the entry
// is a link that leads off the drive, TooManyFiles without descriptors.
std::optional<std::string> FindEntry(Names folder, std::string_view dosName, EntryKind kind);

// Opens Linux names below the root (a folder and an entry, or a folder
// alone; none: the root) through the held root, one name at a time. Links
// inside the drive are followed only where they stay on it. Returns the fd,
// or -1 with errno set: EXDEV for a link that leaves the drive, ENOENT while
// the drive is missing, EMFILE or ENFILE without descriptors.
int Open(Names names, int flags);

// A regular file of a folder listing, with the time of its last change.
struct ListedFile {
  std::string name;
  std::int64_t changedNanoseconds = 0;
};

// The regular files of a folder (links among them only where they stay on
// the drive), in the order the folder holds them; none when it cannot be
// listed.
std::vector<ListedFile> ListFiles(Names folder);

// What tells a file on the disk unchanged without reading it: the same
// file (device and inode), of the same size, last written and last changed
// (its status: a written date put back changes it too) at the same moment.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t writtenNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// An entry of a folder's tree: a regular file, or a link (never followed),
// by its path below the folder, with '/' between names, and its stamp as
// the listing saw it.
struct TreeEntry {
  std::string relative;
  bool link = false;
  FileStamp stamp;
  bool operator==(const TreeEntry&) const = default;
};

// Every regular file and link below a folder, reached through folders
// opened beneath the held root with no link followed, in no particular
// order. Raises PathNotFound when a folder of it cannot be read.
std::vector<TreeEntry> ListTree(Names folder);

// --- reading ---

// Files bigger than this are refused with "Out of memory"; the game's files
// are a few kilobytes.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;

// Reads the whole regular file open on `fd` (opened O_NONBLOCK) and closes
// the fd. Raises PathFileAccessError for a folder, a pipe or a socket (the
// read at an offset refuses them), and for anything else that is not a
// regular file once it fills a first read of 32 KB; OutOfMemory past
// kMaxFileBytes. A smaller file is read in one call and never asked its
// size or kind.
std::vector<std::uint8_t> ReadAndClose(int fd);

// The bytes of a tree entry: a file's whole (as ReadAndClose reads it), a
// link's target text. Raises as ReadAndClose does, PathNotFound when it has
// gone.
std::vector<std::uint8_t> ReadTreeEntry(Names folder, const TreeEntry& entry);

// When the file open on `fd` was last written, in nanoseconds since 1970;
// closes the fd.
std::int64_t WrittenAtAndClose(int fd);

// --- the player's overlay ---

struct OverlaySetup {
  // The overlay's folder; empty: no overlay, every write goes to the drive.
  std::filesystem::path folder;
  // Every folder of the drive is overlaid, even one this process could
  // write to (the installed world, which not even its owner should change).
  // Otherwise a folder is overlaid when it refuses writes.
  bool everyFolder = false;
  // `folder` is the overlay of the drive's root itself rather than of the
  // whole host tree: a program started by the game, told its folder's
  // overlay in VELMOR_OVERLAY_DIR, runs on that folder as its drive.
  bool folderIsTheDrives = false;
  // Why no overlay can be had when one is needed (everyFolder without a
  // folder): ClaimDrive refuses the run in one line naming it.
  std::string missingBecause;
};

inline constexpr const char* kOverlayFolderVariable = "VELMOR_OVERLAY_DIR";

// Applies to every machine started afterwards in this process.
void SetOverlay(OverlaySetup setup);

// The overlay folder that stands for a drive folder, when that folder is
// overlaid: for a program started there.
std::optional<std::string> OverlayFolderFor(Names folder);

// The same folder held open (O_PATH, close-on-exec), reached beneath the
// held overlay folder with no link followed; -1 when `folder` is not
// overlaid. A program started there is handed this descriptor rather than
// the path, so that a link put in the folder's place meanwhile leads it
// nowhere else.
int OpenOverlayFolderFor(Names folder);

// The small-letter form under which the overlay keeps a DOS name.
std::string OverlayName(std::string_view dosName);

// Whether the overlay may have a say about `leaf` at all (it holds a file of
// that name, or a removal hid one): a read of any other name costs no look
// at the overlay.
bool OverlayMayHold(std::string_view leaf);

// The overlay's copy of `leaf` in the drive folder, opened for reading
// (O_NONBLOCK, so that a pipe cannot hang the open), beneath the held
// overlay folder with no link followed; -1 when there is none.
int OpenFromOverlay(Names folder, std::string_view leaf);

// Whether a removal in this run hid the drive's own copy of `leaf`.
bool HiddenByOverlay(Names folder, std::string_view leaf);

// --- writing and removing ---

// Where a write of a DOS name goes: an entry of a drive folder, or the
// overlay's copy of that folder.
struct WriteTarget {
  std::vector<std::string> folder;
  std::string name;  // the entry's Linux name, or the leaf as spelled
  bool overlaid = false;
};

// Checks that the file may be written (not a folder, a folder that takes
// it, or the overlay) before the game writes anything into it. `entry` is
// what FindEntry found. Raises the DOS error a write would meet.
WriteTarget TargetForWriting(Names folder, const std::optional<std::string>& entry,
                             std::string_view leaf);

// Puts `bytes` whole at the target, or nothing (output/whole_file.h); dated
// `writtenAt` (nanoseconds since 1970) when given. Raises the DOS error of
// the failure (DiskFull for a full disk).
void Write(const WriteTarget& target, std::span<const std::uint8_t> bytes,
           std::optional<std::int64_t> writtenAt = std::nullopt);

// Several files at once, for a snapshot put back: every new one is written
// first under a scratch name, and only when all are there are they renamed
// into place and those without bytes removed. Raises the DOS error of the
// first failure; a failed write renames nothing (a rename that fails after
// others went through, which the file system all but never does, leaves
// those).
struct Replacement {
  WriteTarget target;
  std::optional<std::vector<std::uint8_t>> bytes;  // nothing: removed
  std::optional<std::int64_t> writtenAt;
};
void ReplaceFiles(std::span<const Replacement> files);

// Removes `entry` of the drive folder, or in an overlaid folder the
// overlay's copy of `leaf`, hiding the drive's own copy (which may not be
// removed) from the reads of this run until the name is written again. A
// link is removed itself, not what it leads to.
void Remove(Names folder, const std::optional<std::string>& entry, std::string_view leaf);

// --- one run to a drive ---

struct DriveRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Takes the lock on the drive's folder (on the overlay's copy of it, for a
// drive whose files go there) for the rest of the process, and removes the
// scratch files that runs killed midway left in that folder and the folders
// just beneath it: whole-file scratch files whose process is gone, and the
// battle program's "passback.tmp.new". Call it after SetOverlay. Throws
// DriveRefused, with a one-line message naming the drive, when another run
// holds it, or when the drive needs an overlay and none can be had (then no
// file of it is touched). A drive
// folder that is not there yet is not locked (nothing on it can be shared).
void ClaimDrive(const std::filesystem::path& driveC);

}  // namespace velmor::drive
