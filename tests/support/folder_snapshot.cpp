/*
 * Walks the folder recursively and reads each regular file in binary mode, so line ends stay as
 * they are and two snapshots compare byte for byte.
 */
#include "tests/support/folder_snapshot.h"

#include <fstream>
#include <iterator>

namespace velmor::test {

FolderSnapshot SnapshotOf(const std::filesystem::path& folder) {
  FolderSnapshot files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), folder).string()] = {
        std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  return files;
}

}  // namespace velmor::test
