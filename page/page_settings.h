#pragma once
// The page's settings: the world's settings.ini, and after its lines the
// player's own, which page/player_settings.js keeps in the browser and puts
// at kPlayerSettings of the module's file system; both read by the
// desktop's reader (hosts/run_files/play_settings.h) when a run starts, and
// again when the player applies new ones (velmor_apply_settings).

#include <string>

namespace velmor::page {

inline constexpr const char* kPlayerSettings = "/player/settings.ini";

// Reads settings.ini of the game directory on `drive` (any letter case) and
// then the player's, or takes the defaults where there are none: the
// controller's buttons here, the keyboard's keys and any problem with the
// files for page.js.
void ApplySettings(const std::string& drive);

}  // namespace velmor::page
