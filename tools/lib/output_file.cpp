#include "tools/lib/output_file.h"

#include <fstream>
#include <system_error>

#include "tools/lib/tool_error.h"

namespace velmor::tools {

void WriteFileWhole(const std::filesystem::path& path, std::string_view bytes) {
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw ToolError(path.string() + ": could not be written");
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    throw ToolError(path.string() + ": " + error.message());
  }
}

}  // namespace velmor::tools
