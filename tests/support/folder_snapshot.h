#pragma once
// Every file below a folder with its bytes, to show that a run left a folder
// exactly as it found it, or changed only what it should.
//
//   const FolderSnapshot before = SnapshotOf(world.GameDir());
//   RunHeadless(...);
//   EXPECT_EQ(SnapshotOf(world.GameDir()), before);

#include <filesystem>
#include <map>
#include <string>

namespace velmor::test {

// Relative path ("tiles/grass.grh") -> bytes; folders appear only through
// their files.
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotOf(const std::filesystem::path& folder);

}  // namespace velmor::test
