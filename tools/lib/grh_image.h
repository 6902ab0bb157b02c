#pragma once
// Writing .grh image files (game/graphics/grh_format.h) from indexed PNG
// pictures, with the checks that the game will be able to load what is
// written.

#include <string>

#include "png/indexed_png.h"

namespace velmor::tools {

// The width field counts bits, eight to a pixel, in 16 bits.
inline constexpr int kMaxGrhWidth = 0xFFFF / 8;

// Throws ToolError, naming `source`, when the image cannot become a .grh the
// game is able to load.
void CheckFitsGrh(const png::IndexedImage& image, const std::string& source);

// The whole file, segment and offset 0. The image must pass CheckFitsGrh.
std::string EncodeGrh(const png::IndexedImage& image);

// Reads an indexed PNG and checks it fits a .grh; every failure becomes a
// ToolError naming the file.
png::IndexedImage ReadGrhSourcePng(const std::string& path);

}  // namespace velmor::tools
