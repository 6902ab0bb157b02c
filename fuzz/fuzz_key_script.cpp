// Key scripts: any text is either a script or a KeyScriptError.

#include <cstdint>
#include <string_view>

#include "hosts/run_files/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    velmor::run_files::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const velmor::run_files::KeyScriptError&) {
  }
  return 0;
}
