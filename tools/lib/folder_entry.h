#pragma once
// Names on the game's drive are found in any letter case; these find the
// Linux file or folder a name stands for, as the drive does.

#include <filesystem>
#include <optional>
#include <string>

namespace velmor::tools {

// The regular file of `folder` named `name` in any letter case.
std::optional<std::filesystem::path> LinuxFileIn(const std::filesystem::path& folder,
                                                 const std::string& name);

// The folder of `folder` named `name` in any letter case.
std::optional<std::filesystem::path> LinuxFolderIn(const std::filesystem::path& folder,
                                                   const std::string& name);

}  // namespace velmor::tools
