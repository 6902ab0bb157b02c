#pragma once
// Runs one of the world tools (tools/<name> of the build) as a child process
// and gathers its exit status, standard output and standard error. A tool
// that has not ended after a generous safety limit is killed and marked
// timedOut, so a hung tool fails its test instead of hanging the suite.
//
//   ToolResult run = RunWorldTool("velmor-check", {world.Drive().string(), "--json"});

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmor::test {

struct ToolResult {
  int exitStatus = -1;  // -1 when the child did not exit normally
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs the program at `path` with `args`.
ToolResult RunToolProgram(const std::string& path, const std::vector<std::string>& args);

// A tool that stays (velmor-build-world --watch) running for as long as the
// object lives, its standard error into `errors`.
class ToolInBackground {
 public:
  ToolInBackground(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& errors);
  ~ToolInBackground();
  ToolInBackground(const ToolInBackground&) = delete;
  ToolInBackground& operator=(const ToolInBackground&) = delete;
  // SIGTERM, and its exit status once it has ended (-1: it did not exit by
  // itself, or never started).
  int Stop();

 private:
  pid_t pid_;
};

#ifdef VELMOR_TOOLS_DIR
// The build's tools folder is known to the unit tests.
inline ToolResult RunWorldTool(const std::string& tool, const std::vector<std::string>& args) {
  return RunToolProgram(std::string(VELMOR_TOOLS_DIR) + "/" + tool, args);
}
#endif

}  // namespace velmor::test
