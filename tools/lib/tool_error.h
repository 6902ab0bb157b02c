#pragma once
// The one failure the world tools report: a message that names the file at
// fault. Each command prints it on standard error and exits with status 1.

#include <stdexcept>

namespace velmor::tools {

struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace velmor::tools
