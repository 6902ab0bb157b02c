#pragma once
// What every world tool does around its work: parse the options, run, and
// turn a failure into one line on standard error and an exit status.
//   0  done
//   1  a file was refused or could not be read or written
//   2  a usage error (wrong options)

#include <CLI/CLI.hpp>
#include <functional>

namespace velmor::tools {

int RunTool(CLI::App& app, int argc, char** argv, const std::function<void()>& work);

}  // namespace velmor::tools
