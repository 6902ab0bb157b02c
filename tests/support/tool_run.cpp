/*
 * Starts a program, waits for it and returns what it wrote and how it ended. Its two output
 * streams go to files in a temporary folder, which are read once the child is done; unlike pipes,
 * they need no reading while it runs.
 */
#include "tests/support/tool_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_folder.h"

namespace velmor::test {
namespace {

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ToolResult RunToolProgram(const std::string& program, const std::vector<std::string>& args) {
  const TempFolder outputs("tool-run");
  const std::string outFile = (outputs / "out").string();
  const std::string errFile = (outputs / "err").string();

  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into `words`, which must not change or grow until the child has been
  // started.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ToolResult result;
  pid_t child = 0;
  // If the start fails, the result keeps exitStatus -1. An output file that was never created is
  // read as empty text, so the caller sees no exception from it.
  if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = Slurp(outFile);
  result.err = Slurp(errFile);
  return result;
}

}  // namespace velmor::test
