/*
 * Searches a folder's direct entries for a name, comparing both sides in lower case; the file and
 * folder lookups share one loop and differ only in the kind they accept.
 */
#include "tools/lib/folder_entry.h"

#include <system_error>

#include "game/shell/letter_case.h"

namespace velmor::tools {
namespace {

std::optional<std::filesystem::path> EntryIn(const std::filesystem::path& folder,
                                             const std::string& name, bool wantFolder) {
  std::error_code error;
  const std::string wanted = LowerCase(name);
  // A folder that cannot be opened sets error and yields no entries, so the answer is nothing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (LowerCase(entry.path().filename().string()) != wanted) continue;
    // An entry of the wrong kind does not end the search: a file TILES may stand before the folder
    // tiles.
    if (wantFolder ? entry.is_directory(error) : entry.is_regular_file(error)) return entry.path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> LinuxFileIn(const std::filesystem::path& folder,
                                                 const std::string& name) {
  return EntryIn(folder, name, false);
}

std::optional<std::filesystem::path> LinuxFolderIn(const std::filesystem::path& folder,
                                                   const std::string& name) {
  return EntryIn(folder, name, true);
}

}  // namespace velmor::tools
