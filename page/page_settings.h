#pragma once
// The world's settings.ini on the page: read when its run starts, through
// the desktop's reader (hosts/run_files/play_settings.h).

#include <string>

namespace velmor::page {

// Reads settings.ini of the game directory on `drive` (any letter case),
// or takes the defaults when there is none: the controller's buttons here,
// the keyboard's keys and any problem with the file for page.js.
void ApplyWorldSettings(const std::string& drive);

}  // namespace velmor::page
