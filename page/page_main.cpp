// The web page's program: the game on the page's machine, run again and
// again, each time on the world page.js has placed on the module's drive
// (the bundled one, or one the player chose). The battle program is linked
// in (hosts/web/linked_programs.h) and runs through its entry.

#include <emscripten/emscripten.h>

#include <array>
#include <exception>
#include <optional>
#include <string>

#include "app/game_run.h"
#include "battle/battle_program.h"
#include "hosts/machine/error_line.h"
#include "hosts/machine/run_end.h"
#include "hosts/run_files/picture_layout.h"
#include "hosts/run_files/screenshot.h"
#include "hosts/web/linked_programs.h"
#include "hosts/web/page_calls.h"
#include "hosts/web/page_frontend.h"
#include "page/page_settings.h"

namespace velmor::web {

std::span<const LinkedProgram> LinkedPrograms() {
  static constexpr std::array<LinkedProgram, 1> kPrograms{
      {{"battle.exe", &battle::RunBattleProgram}}};
  return kPrograms;
}

}  // namespace velmor::web

namespace {

// The run's front end, for the page's calls between key waits.
velmor::web::PageFrontend* frontend = nullptr;

constexpr int kDriveBytes = 1024;
constexpr const char* kScreenshotPath = "/screenshot.png";  // page.js reads it there

std::string NextDrive() {
  std::array<char, kDriveBytes> drive{};
  const int length = velmor_page_drive(drive.data(), kDriveBytes);
  return std::string(drive.data(), static_cast<std::size_t>(std::max(length, 0)));
}

}  // namespace

extern "C" {

// The screen as it is now as an indexed PNG at kScreenshotPath of the
// module's file system, for page.js to hand to the player; 0 when it was
// written.
EMSCRIPTEN_KEEPALIVE int velmor_screenshot() {
  try {
    velmor::run_files::WriteScreenshot(kScreenshotPath);
    return 0;
  } catch (const std::exception& error) {
    velmor::machine::WriteErrorLine(error.what());
    return 1;
  }
}

// Where the screen goes on a canvas of this many device pixels, by the
// window's sharp rule: x, y, width, height of the 4:3 picture, then the
// whole factors across and down (page/screen_view.js reads the six).
EMSCRIPTEN_KEEPALIVE const int* velmor_sharp_layout(int width, int height) {
  static std::array<int, 6> numbers{};
  const velmor::run_files::SharpLayout layout =
      velmor::run_files::LayOutSharpPicture(width, height);
  numbers = {layout.rect.x,      layout.rect.y,      layout.rect.width,
             layout.rect.height, layout.scaleAcross, layout.scaleDown};
  return numbers.data();
}

// The page is hidden or closed: the game as it stood at the last
// exploration wait is kept as an automatic snapshot.
EMSCRIPTEN_KEEPALIVE void velmor_keep_progress() {
  if (frontend != nullptr) frontend->Snapshots().KeepHeld();
}

// The game as it stood at the last exploration wait, as a snapshot file for
// the player to download: its path in the module's file system, or null
// before the first exploration wait; velmor_progress_place names the map.
EMSCRIPTEN_KEEPALIVE const char* velmor_progress_file() {
  static std::string path;
  if (frontend == nullptr) return nullptr;
  const std::optional<std::string> written = frontend->Snapshots().WriteHeldForDownload();
  if (!written) return nullptr;
  path = *written;
  return path.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* velmor_progress_place() {
  return frontend == nullptr ? "" : frontend->Snapshots().HeldPlace().c_str();
}

}  // extern "C"

int main() {
  for (;;) {
    velmor::web::PageFrontend page;
    frontend = &page;
    const velmor::machine::MachineConfig config{NextDrive()};
    velmor::page::ApplySettings(config.driveC.string());
    const velmor::RunOutcome outcome = velmor::PlayGame(config, page);
    page.Present();
    velmor_page_game_ended(velmor::machine::ExitStatus(outcome));
    frontend = nullptr;
  }
}
