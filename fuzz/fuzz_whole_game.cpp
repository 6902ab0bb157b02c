// The whole game on a world made from the input, played with keys from the
// input: every run ends by the program's own end, by the end of the keys or
// with the host's error report — never a crash, a hang or a finding.

#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "game/shell/main_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor;
  FuzzedDataProvider input(data, size);
  fuzz::WriteFuzzedWorld(input);
  fuzz::FuzzFrontend frontend;
  frontend.clock = input.ConsumeFloatingPointInRange(0.0, 86399.0);
  frontend.secondsPerKey = input.ConsumeFloatingPointInRange(0.0, 5.0);
  static const char* const kKeys[] = {"\0H", "\0P", "\0K", "\0M", "\r", "m", "\x1b", "x", " "};
  const int keys = input.ConsumeIntegralInRange(0, 200);
  for (int k = 0; k < keys; ++k) {
    const int key = input.ConsumeIntegralInRange(0, 8);
    frontend.keys.push_back(std::string(kKeys[key], key < 4 ? 2 : 1));
  }
  fuzz::StartOnDrive(frontend);
  fuzz::RunGuarded([] { Main(); });
  return 0;
}
