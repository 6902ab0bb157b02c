#pragma once
// A drive that may not be written to (an installed world, a world on a
// read-only medium) gets an overlay folder of the player's own: the files
// the game writes go there instead, and the game reads them back from there
// before it looks at the drive, so it plays exactly as on a writable drive
// while the drive stays untouched. Programs it starts are told the overlay
// of their folder in VELMOR_OVERLAY_DIR and do the same with their files.
//
// The overlay mirrors the drive's Linux path below its own folder: with the
// overlay ~/.local/share/velmor/overlay, the installed world's
// C:\VELMOR\TILE.LST is ~/.local/share/velmor/overlay/usr/share/velmor/
// drive_c/velmor/tile.lst. Names in it are kept in small letters, so that
// any spelling of a DOS name finds the same file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/machine/dos_names.h"

namespace velmor::machine {

inline constexpr const char* kOverlayFolderVariable = "VELMOR_OVERLAY_DIR";

struct OverlaySetup {
  // The overlay's folder; empty: no overlay, every write goes to the drive.
  std::filesystem::path folder;
  // Every folder of the drive is overlaid, even one this process could
  // write to (the installed world, which not even its owner should change).
  // Otherwise a folder is overlaid when it refuses writes.
  bool everyFolder = false;
  // `folder` is the overlay of the drive's root itself rather than of the
  // whole Linux tree: a program started by the game, told its folder's
  // overlay in VELMOR_OVERLAY_DIR, runs on that folder as its drive.
  bool folderIsTheDrives = false;
};

// Applies to every machine started afterwards in this process.
void SetDriveOverlay(OverlaySetup setup);

// The overlay folder that stands for the drive folder (Linux names below the
// drive's root), when that folder is overlaid: for a program started there.
std::optional<std::string> OverlayFolderFor(std::span<const std::string> folder);

// Where a file named `leaf` in the drive folder is to be written, when that
// folder is overlaid; the overlay's folders are made on the way.
std::optional<std::string> OverlayFileForWriting(std::span<const std::string> folder,
                                                 std::string_view leaf);

// The overlay's copy of the file the DOS name names, opened for reading
// (O_NONBLOCK, so that a pipe cannot hang the open), when there is one;
// -1 when there is none.
int OpenFromOverlay(const DosPath& path);

// Removes the overlay's copy of `leaf` in the drive folder, when that
// folder is overlaid, and hides the drive's own copy, which may not be
// removed, from the reads of this run until the name is written again.
// False when the folder is not overlaid.
bool RemoveFromOverlay(std::span<const std::string> folder, std::string_view leaf);

// Whether RemoveFromOverlay has hidden the file the DOS name names.
bool HiddenByOverlay(const DosPath& path);

// The folder that a run on `driveC` writes its files into: the overlay's
// copy of the drive when the drive's root is overlaid (made here when it is
// missing), else the drive itself. It is what a run holds for itself
// (drive_claim.h): two players of one installed world write to overlays of
// their own and do not stand in each other's way.
std::filesystem::path RunFolderOf(const std::filesystem::path& driveC);

// The small-letter form under which the overlay keeps a DOS name.
std::string OverlayName(std::string_view dosName);

}  // namespace velmor::machine
