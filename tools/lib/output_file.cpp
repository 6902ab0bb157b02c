/*
 * Hands the write to the output library and rethrows its failure as a ToolError with the same
 * message.
 */
#include "tools/lib/output_file.h"

#include "output/output_file.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {

void WriteFileWhole(const std::filesystem::path& path, std::string_view bytes) {
  try {
    output::WriteWholeFile(path, bytes);
  } catch (const output::OutputFileError& error) {
    throw ToolError(error.what());
  }
}

}  // namespace velmor::tools
