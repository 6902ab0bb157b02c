#pragma once
// The page's game controllers (page_gamepads.cpp) as the settings set them.

#include <map>
#include <string>
#include <string_view>

namespace velmor::page {

// The key script's name of a settings game key ("menu" is "m"); nullptr
// for none.
const char* GameKeyToken(std::string_view gameKey);

// Whether the Gamepad API's standard layout has a button of SDL's name.
bool IsStandardButton(std::string_view name);

// What each button gives from now on, by SDL's button names and the
// settings' game keys (run_files::PlaySettings::pad).
void SetPadBindings(const std::map<std::string, std::string>& bindings);

}  // namespace velmor::page
