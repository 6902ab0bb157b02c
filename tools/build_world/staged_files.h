#pragma once
// The files of a build as it is staged beside the game directory
// (DRIVE_DIR/velmor.part, the builder's own folder, made afresh for every
// build). They are written plainly and put on the disk (fsync) only as they
// are put in place: a watched rebuild that changes one tile syncs that one
// file, not every file of the world it builds and compares.

#include <filesystem>
#include <string_view>

namespace velmor::tools {

// A new file in the staging folder; throws ToolError naming it.
void WriteStaged(const std::filesystem::path& path, std::string_view bytes);

// Puts a staged file's bytes on the disk before it takes its place, so that a
// crash cannot leave its name on an empty file; throws ToolError.
void SyncStaged(const std::filesystem::path& path);

}  // namespace velmor::tools
