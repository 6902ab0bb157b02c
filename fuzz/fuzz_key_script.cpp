// Key scripts: any text is either a script or a KeyScriptError, and a script
// that was read plays to its end (its steps are made again from its text as
// they are played, and may not fail then).

#include <cstdint>
#include <string>

#include "hosts/run_files/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velmor::run_files::KeyScript script;
  try {
    script =
        velmor::run_files::ParseKeyScript(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const velmor::run_files::KeyScriptError&) {
    return 0;
  }
  (void)script.Steps();
  return 0;
}
