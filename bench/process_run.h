#pragma once
// Whole-process figures: the real program started as a child, headless, and
// waited for; wall time and the child's own peak resident memory.

#include <string>
#include <vector>

namespace velmor::bench {

struct ProcessFigures {
  double seconds = 0;
  long peakKilobytes = 0;  // ru_maxrss of the child
  int exitStatus = 0;
};

// Runs `program` with `arguments`, its output thrown away.
ProcessFigures RunProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace velmor::bench
