// ParseNumber on any text, and FormatNumber against ParseNumber: a number
// written out and read back is the same number to seven significant digits.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "game/shell/game_state.h"
#include "game/shell/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double parsed = ParseNumber(text);
  (void)SlotNumber(parsed);
  (void)RoundHalfEven(parsed);

  if (size >= sizeof(float)) {
    float value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      const std::string written = FormatNumber(value);
      if (written.empty() || (written[0] != ' ' && written[0] != '-')) std::abort();
      const double back = ParseNumber(written);
      const double error = std::fabs(back - static_cast<double>(value));
      if (error > std::fabs(static_cast<double>(value)) * 1e-6) std::abort();
    }
  }
  return 0;
}
