#pragma once
// The world that comes with the program: a folder drive_c that stands for
// drive C:, beside the executable in the build tree, or in
// ../share/velmor/drive_c relative to it once installed (from games/ or
// bin/; ../../share from libexec/velmor, where the window program lives). Found from the
// executable's own path, so it does not matter where the program is started.

#include <filesystem>
#include <optional>

#include "hosts/machine/drive.h"

namespace velmor {

std::optional<std::filesystem::path> FindBundledDrive();

// The installed world's drive (../share/velmor/drive_c), when there is one.
std::optional<std::filesystem::path> FindInstalledDrive();

// How a run on `driveC` keeps its writes off a drive it may not change: the
// player's overlay folder ($XDG_DATA_HOME/velmor/overlay), used for every
// folder of the installed world, whoever runs it, and for any other folder
// that refuses writes.
drive::OverlaySetup OverlayFor(const std::filesystem::path& driveC);

}  // namespace velmor
