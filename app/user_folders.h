#pragma once
// The player's own folders as the XDG base directory rules name them: a
// variable that is unset, empty or not an absolute path falls back to its
// place under $HOME. Nothing when neither gives an absolute folder.

#include <filesystem>
#include <optional>

namespace velmor {

// $XDG_DATA_HOME, else ~/.local/share.
std::optional<std::filesystem::path> UserDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::filesystem::path> UserConfigHome();

// The same rule over given values (null when unset).
std::optional<std::filesystem::path> XdgFolder(const char* variable, const char* home,
                                               const char* underHome);

}  // namespace velmor
