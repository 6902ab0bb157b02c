/*
 * Resolves a path with realpath, copying the buffer it allocates into a string before freeing it.
 */
#include "hosts/machine/linux_paths.h"

#include <stdlib.h>

namespace velmor::machine {

std::optional<std::string> RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  free(resolved);
  return result;
}

}  // namespace velmor::machine
