#include "hosts/sdl/key_recording.h"

#include <array>
#include <charconv>
#include <iostream>
#include <stdexcept>

#include "hosts/run_files/key_script.h"

namespace velmor::sdl {
std::optional<std::string> KeyToken(std::string_view key) {
  for (const run_files::NamedKey& named : run_files::NamedKeys()) {
    if (key == named.key) return named.token;
  }
  if (key.size() != 1) return std::nullopt;
  const auto code = static_cast<unsigned char>(key[0]);
  // A printable character stands for itself, except the comment mark.
  if (code > 32 && code < 127 && key[0] != '#') return std::string(key);
  return std::nullopt;
}

std::string SecondsText(double seconds) {
  std::array<char, 64> text{};
  const auto result =
      std::to_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  return std::string(text.data(), result.ptr);
}

KeyRecorder::KeyRecorder(const std::filesystem::path& path, double startClock)
    : path_(path), file_(path, std::ios::binary | std::ios::trunc), lastClock_(startClock) {
  file_ << "clock=" << SecondsText(startClock) << '\n';
  Flush();
}

void KeyRecorder::Key(std::string_view key, double clock) {
  const std::optional<std::string> token = KeyToken(key);
  if (!token) {
    // The time stays on the clock: the next key's wait= includes it.
    file_ << "# a key that a key script cannot hold was left out here ("
          << (key == "#" ? "'#'" : "no token") << ")\n";
    if (!warnedUnwritable_) {
      std::cerr << "velmor: --record: a key that a key script cannot hold ("
                << (key == "#" ? "'#'" : "no token") << ") was left out of " << path_.string()
                << std::endl;
      warnedUnwritable_ = true;
    }
    Flush();
    return;
  }
  // Readings that found the clock where the last line left it need no
  // place: the replay reads the same clock until the key.
  unmovedReadings_ = 0;
  const double wait = Moved(clock);
  if (wait > 0) file_ << "wait=" << SecondsText(wait) << ' ';
  file_ << *token << '\n';
  lastClock_ = clock;
  Flush();
}

void KeyRecorder::Reading(double clock) {
  const double busy = Moved(clock);
  if (busy == 0) {
    // Written only if a later reading finds the clock moved before the next
    // key: the replay gives each busy= to the next reading, so the readings
    // in between must hold their places.
    ++unmovedReadings_;
    return;
  }
  for (; unmovedReadings_ > 0; --unmovedReadings_) file_ << "busy=0\n";
  file_ << "busy=" << SecondsText(busy) << '\n';
  lastClock_ = clock;
  Flush();
}

double KeyRecorder::Moved(double clock) const {
  // The clock passes midnight to 0, as wait= does in a replay.
  double moved = clock - lastClock_;
  if (moved < 0) moved += run_files::kSecondsPerDay;
  return moved;
}

// Each key reaches the disk at once, so a session that ends by a crash or a
// kill still leaves its recording: the very case a bug report needs.
void KeyRecorder::Flush() {
  file_.flush();
  if (!file_) throw std::runtime_error("cannot write the recording " + path_.string());
}

}  // namespace velmor::sdl
