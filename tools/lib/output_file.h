#pragma once
// Files the tools write appear whole or not at all: the bytes go to a
// temporary name beside the target, which is then renamed over it.

#include <filesystem>
#include <string_view>

namespace velmor::tools {

// Throws ToolError naming `path` when the file cannot be written.
void WriteFileWhole(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmor::tools
