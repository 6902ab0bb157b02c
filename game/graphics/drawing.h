#pragma once
// The two ways a .grh image file reaches the screen. Both read their file
// again on every call: the screen is the only place a drawn image remains.

#include <string>
#include <string_view>

#include "game/shell/game_state.h"

namespace velmor {

// The payload of a .grh file is loaded into a buffer of this many bytes, so
// no image larger than this can be drawn.
inline constexpr int kImageBufferBytes = 15099 * 4;

// An image of any size up to the buffer, opaque, top-left corner at (x, y).
// A name without "." gets ".grh".
void DrawImage(Number x, Number y, std::string_view name);

// The file DrawImage opens for `name`: ".grh" added when it holds no ".".
std::string ImageFileName(std::string_view name);

// A 16x16 image pixel by pixel, leaving the screen as it is wherever the
// image holds colour 255. A name without ".GRH" (in any case) gets ".GRH".
// A missing file draws a black square.
void DrawSprite(Number x, Number y, std::string_view name);

}  // namespace velmor
