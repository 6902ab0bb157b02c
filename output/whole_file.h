#pragma once
// The one way velmor puts a whole file on the disk: the game's drive, a
// snapshot put back, and every file left for the user all go through it.
//
// The bytes go to a new file beside the target, created exclusively and
// never through a link (O_EXCL, O_NOFOLLOW) under a scratch name of one
// scheme, ".velmor-PID-N.tmp", so that nothing planted under that name is
// written through. It is given the old file's permission bits (a new file:
// 0666 less the umask) and, when root replaces another user's file, that
// user as its owner; then written and renamed over the target through the
// folder's descriptor. A reader therefore sees the old file or the new one,
// never part of one. A file that must outlive a crash (Durability::Kept:
// the default, and always a snapshot and what a snapshot puts back) is
// synced to the disk before the rename, so that a crash cannot leave its
// name on an empty file. A scratch file the game makes anew each run
// (Durability::Scratch, see hosts/machine/drive_scratch_files.h) is not: the
// sync is a few milliseconds a write, and what a crash loses of such a file
// the next run writes again or a snapshot puts back. Whatever fails, the
// scratch file is removed and the target is as it was. A process killed
// midway leaves its scratch file behind; SweepStaleScratch, run where the
// next write or start looks, removes it once its process is gone.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmor::output {

// Whether a written file must be on the disk before it takes its name.
enum class Durability {
  Kept,     // synced before the rename: it must outlive a crash
  Scratch,  // renamed unsynced: nothing needs it after a crash
};

// What every scratch name begins with.
inline constexpr std::string_view kScratchPrefix = ".velmor-";

// ".velmor-PID-N.tmp".
std::string ScratchFileName(long pid, unsigned number);
// True for exactly such a name, with the PID of the process that made it.
bool ParseScratchFileName(std::string_view name, long* pid);

// Writes every byte to `fd`, going on after a signal; 0, or the errno of the
// failure.
int WriteAll(int fd, std::span<const std::uint8_t> bytes);

// Fills the scratch file open on the descriptor it is given; 0, or the errno
// of the failure. It may throw, and no file is left.
using FillFile = std::function<int(int fd)>;

// A scratch file beside `targetName` in the folder open on `folderFd`,
// filled, given the target's permissions, dated `writtenAt` (nanoseconds
// since 1970) when given, and synced unless it is scratch. 0 and its name
// in `scratchName`, or the errno of the failure, with nothing left.
int StageWholeFile(int folderFd, const std::string& targetName, const FillFile& fill,
                   std::optional<std::int64_t> writtenAt, std::string& scratchName,
                   Durability durability = Durability::Kept);

// Renames a staged file over `targetName`; 0, or the errno of the failure,
// with the scratch file removed.
int PlaceStagedFile(int folderFd, const std::string& scratchName, const std::string& targetName);

// Removes a staged file that is not to be placed.
void DiscardStagedFile(int folderFd, const std::string& scratchName);

// StageWholeFile and PlaceStagedFile in one.
int WriteWholeFileAt(int folderFd, const std::string& targetName,
                     std::span<const std::uint8_t> bytes,
                     std::optional<std::int64_t> writtenAt = std::nullopt,
                     Durability durability = Durability::Kept);

// Removes from the folder open on `folderFd` every scratch file whose
// process is gone, and a plain file named `alsoStale` when one is given;
// with `depth` above 0, from the folders beneath it too, that many levels
// down. Nothing else, and never through a link.
void SweepStaleScratch(int folderFd, int depth = 0, std::string_view alsoStale = {});

}  // namespace velmor::output
