// A run cut by a snapshot, on a world made from the input (or the small
// base world): a run of keys that saves at its n-th exploration wait, and
// then — the machine started afresh — a load at the first exploration wait
// and the keys that were left at the save, must end exactly as the first
// run did: the same game state, screen, clock and ending.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "fuzz/snapshot_frontend.h"
#include "game/host/keys.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "hosts/machine/run_end.h"
#include "hosts/snapshot/byte_stream.h"
#include "hosts/snapshot/game_state_bytes.h"

namespace {

using namespace velmor;

using ResumeFrontend = fuzz::SnapshotFrontend;

// What a run leaves: how it ended, the game state, the screen and the clock.
std::vector<std::uint8_t> Play(ResumeFrontend& frontend) {
  // Every run starts from the same drive: the world as written.
  std::filesystem::remove(fuzz::Drive() / "velmor" / "passback.tmp");
  fuzz::StartOnDrive(frontend);
  // The ending compared is the game's; closing its files afterwards is no
  // part of it.
  const machine::RunEnd end = machine::RunUntilEnd([] { Main(); }).end;
  machine::CloseRunFiles({});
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
  if (input.ConsumeBool()) {
    fuzz::WriteBaseWorld();
  } else {
    fuzz::WriteFuzzedWorld(input);
  }
  const double clock = input.ConsumeFloatingPointInRange(0.0, 86399.0);
  const double secondsPerKey = input.ConsumeFloatingPointInRange(0.0, 5.0);
  const int saveAtWait = input.ConsumeIntegralInRange(1, 60);
  // Every key but Escape, which would end the game at once.
  static constexpr std::string_view kKeys[] = {
      keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter, "m", "x", keys::kSpace};
  std::vector<std::string> keys(input.ConsumeIntegralInRange(0, 120));
  for (std::string& key : keys) key = std::string(kKeys[input.ConsumeIntegralInRange(0, 7)]);

  const std::filesystem::path file = fuzz::Drive() / "cut.snapshot";
  std::filesystem::remove(file);
  ResumeFrontend whole;
  whole.clock = clock;
  whole.secondsPerKey = secondsPerKey;
  whole.keys.assign(keys.begin(), keys.end());
  whole.saveTo = file;
  whole.saveAtWait = saveAtWait;
  const std::vector<std::uint8_t> wholeEnd = Play(whole);
  // The run ended before that many exploration waits: nothing to resume.
  if (!whole.keysLeftAtSave) return 0;

  ResumeFrontend resumed;
  resumed.clock = clock;
  resumed.secondsPerKey = secondsPerKey;
  resumed.keys.assign(keys.end() - static_cast<std::ptrdiff_t>(*whole.keysLeftAtSave), keys.end());
  resumed.loadFrom = file;
  if (Play(resumed) != wholeEnd) __builtin_trap();
  return 0;
}
