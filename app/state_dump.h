#pragma once
// The state dump a run leaves behind with --dump-state: how it ended, the
// clock, the colour table and every field of the game state, as one JSON
// object. Tests, the world checker and world makers' scripts read it, so its
// names and shapes stay as they are.

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "game/host/dos_error.h"
#include "game/shell/game_state.h"
#include "hosts/machine/run_end.h"

namespace velmor {

// How the run ended, by the machine's one list of the ways a run ends.
using machine::RunEnd;
using machine::RunOutcome;

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// Members in the order the dump documents them, which an ordered object keeps.
using Dump = nlohmann::ordered_json;

// Bytes of the DOS character set as UTF-8: byte b becomes the character
// U+00bb, so every byte, 0 and 128..255 included, survives the JSON text.
std::string DosTextAsUtf8(std::string_view bytes);

Dump StateDump(const RunOutcome& outcome, double clock, const Palette& palette,
               const GameState& gameState);

// Written whole or not at all (output/output_file.h). Throws a
// std::runtime_error naming the file when it cannot be written.
void WriteStateDump(const std::filesystem::path& path, const Dump& dump);

}  // namespace velmor
