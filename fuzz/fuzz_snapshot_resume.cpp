// A run cut by a snapshot, on a world made from the input: keys A then a
// save at the next exploration wait, and then — the machine started afresh
// — a load at the first exploration wait and keys B, must end exactly as
// one run of A then B: the same game state, screen, clock and ending.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "game/host/keys.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "hosts/snapshot/byte_stream.h"
#include "hosts/snapshot/game_state_bytes.h"
#include "hosts/snapshot/machine_snapshot.h"

namespace {

using namespace velmor;

// Saves when the keys have run out, or loads before the first key, at the
// exploration wait only.
class ResumeFrontend : public fuzz::FuzzFrontend {
 public:
  std::string WaitExplorationKey() override {
    if (loadFrom) {
      clock = snapshot::LoadSnapshot(*loadFrom);
      loadFrom.reset();
    }
    if (saveTo && keys.empty()) {
      snapshot::SaveSnapshot(*saveTo, clock);
      saved = true;
    }
    return WaitKey();
  }
  std::optional<std::filesystem::path> saveTo;
  std::optional<std::filesystem::path> loadFrom;
  bool saved = false;
};

enum class End { Keys, Program, Error };

// What a run leaves: how it ended, the game state, the screen and the clock.
std::vector<std::uint8_t> Play(ResumeFrontend& frontend) {
  // Every run starts from the same drive: the world as written.
  std::filesystem::remove(fuzz::Drive() / "velmor" / "passback.tmp");
  fuzz::StartOnDrive(frontend);
  End end = End::Program;
  try {
    Main();
  } catch (const HostError&) {
    end = End::Error;
  } catch (const ProgramEnded&) {
  } catch (const machine::KeysExhausted&) {
    end = End::Keys;
  }
  try {
    machine::CloseAllFiles();
  } catch (const HostError&) {
  }
  snapshot::ByteWriter out;
  out.Unsigned(static_cast<std::uint64_t>(end), 1);
  out.Double(frontend.clock);
  snapshot::WriteGameState(out, state);
  out.Bytes(machine::Screen().pixels);
  for (const auto& entry : machine::Screen().palette) out.Bytes(entry);
  return std::move(out.Out());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  fuzz::WriteFuzzedWorld(input);
  const double clock = input.ConsumeFloatingPointInRange(0.0, 86399.0);
  const double secondsPerKey = input.ConsumeFloatingPointInRange(0.0, 5.0);
  // Every key but Escape, which would end the game before the cut.
  static constexpr std::string_view kKeys[] = {keys::kUp,    keys::kDown,  keys::kLeft,
                                               keys::kRight, keys::kEnter, "m",
                                               "x",          keys::kSpace};
  std::vector<std::string> keys(input.ConsumeIntegralInRange(0, 120));
  for (std::string& key : keys) key = std::string(kKeys[input.ConsumeIntegralInRange(0, 7)]);
  const std::size_t cut = input.ConsumeIntegralInRange<std::size_t>(0, keys.size());

  auto frontend = [&](std::size_t from, std::size_t to) {
    ResumeFrontend f;
    f.clock = clock;
    f.secondsPerKey = secondsPerKey;
    f.keys.assign(keys.begin() + static_cast<std::ptrdiff_t>(from),
                  keys.begin() + static_cast<std::ptrdiff_t>(to));
    return f;
  };
  const std::filesystem::path file = fuzz::Drive() / "cut.snapshot";
  std::filesystem::remove(file);

  ResumeFrontend whole = frontend(0, keys.size());
  const std::vector<std::uint8_t> wholeEnd = Play(whole);
  ResumeFrontend first = frontend(0, cut);
  first.saveTo = file;
  Play(first);
  // The cut fell in a dialogue, a menu or a fight, or the game ended
  // before it: nothing to resume.
  if (!first.saved) return 0;
  ResumeFrontend second = frontend(cut, keys.size());
  second.loadFrom = file;
  if (Play(second) != wholeEnd) __builtin_trap();
  return 0;
}
