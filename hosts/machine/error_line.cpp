#include "hosts/machine/error_line.h"

#include <cstdio>
#include <string>

namespace velmor::machine {

void WriteErrorLine(std::string_view text) {
  // One write for the whole line, so that lines of two programs never mix.
  std::string line(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace velmor::machine
