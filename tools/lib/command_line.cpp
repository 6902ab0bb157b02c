/*
 * Wraps a tool's work so that bad options and standard exceptions become messages and exit
 * statuses.
 */
#include "tools/lib/command_line.h"

#include <exception>
#include <iostream>
#include <new>

namespace velmor::tools {

int RunTool(CLI::App& app, int argc, char** argv, const std::function<void()>& work) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 also throws for --help, where exit returns 0; other codes become 2.
    return app.exit(error) == 0 ? 0 : 2;
  }
  try {
    work();
  } catch (const std::bad_alloc&) {
    // Said plainly: the bare "std::bad_alloc" tells a world maker nothing.
    std::cerr << app.get_name() << ": out of memory\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << app.get_name() << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace velmor::tools
