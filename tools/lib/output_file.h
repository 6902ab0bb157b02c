#pragma once
// Files the tools write appear whole or not at all, and only over a regular
// file: output/output_file.h, with its failure as the tools' ToolError.

#include <filesystem>
#include <string_view>

namespace velmor::tools {

// Throws ToolError naming `path` when the file cannot be written.
void WriteFileWhole(const std::filesystem::path& path, std::string_view bytes);

}  // namespace velmor::tools
