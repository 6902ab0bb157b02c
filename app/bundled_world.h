#pragma once
// The world that comes with the program: a folder drive_c that stands for
// drive C:, beside the executable in the build tree, or in
// ../share/velmor/drive_c relative to it once installed. Found from the
// executable's own path, so it does not matter where the program is started.

#include <filesystem>
#include <optional>

namespace velmor {

std::optional<std::filesystem::path> FindBundledDrive();

}  // namespace velmor
