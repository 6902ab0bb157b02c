/*
 * Chooses the player's base folders from environment values, which are read anew at each call and
 * handed to XdgFolder for the decision.
 */
#include "app/user_folders.h"

#include <cstdlib>

namespace velmor {

std::optional<std::filesystem::path> XdgFolder(const char* variable, const char* home,
                                               const char* underHome) {
  // Null must be ruled out before a path is built from the pointer. An empty value is not
  // absolute, so it falls through as well.
  if (variable != nullptr && std::filesystem::path(variable).is_absolute()) return variable;
  if (home != nullptr && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / underHome;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> UserDataHome() {
  return XdgFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
}

std::optional<std::filesystem::path> UserConfigHome() {
  return XdgFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), ".config");
}

}  // namespace velmor
