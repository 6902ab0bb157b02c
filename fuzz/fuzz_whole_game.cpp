// The whole game on a world made from the input, played with keys from the
// input: every run ends by the program's own end, by the end of the keys or
// with the host's error report — never a crash, a hang or a finding.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "game/host/keys.h"
#include "game/shell/main_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor;
  FuzzedDataProvider input(data, size);
  fuzz::WriteFuzzedWorld(input);
  fuzz::FuzzFrontend frontend;
  frontend.clock = input.ConsumeFloatingPointInRange(0.0, 86399.0);
  frontend.secondsPerKey = input.ConsumeFloatingPointInRange(0.0, 5.0);
  static constexpr std::string_view kKeys[] = {keys::kUp,     keys::kDown,  keys::kLeft,
                                               keys::kRight,  keys::kEnter, "m",
                                               keys::kEscape, "x",          keys::kSpace};
  const int keys = input.ConsumeIntegralInRange(0, 200);
  for (int k = 0; k < keys; ++k) {
    const int key = input.ConsumeIntegralInRange(0, 8);
    frontend.keys.push_back(std::string(kKeys[key]));
  }
  fuzz::StartOnDrive(frontend);
  fuzz::RunGuarded([] { Main(); });
  return 0;
}
