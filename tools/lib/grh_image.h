#pragma once
// Writing .grh image files: a 7-byte header (type byte 0xFD, 16-bit segment,
// 16-bit offset, 16-bit payload length, all little-endian) and a payload that
// is the image block the game hands to the screen: 16-bit width in bits
// (8 per pixel), 16-bit height, then one palette index per pixel, row by row.

#include <cstddef>
#include <string>

#include "png/indexed_png.h"

namespace velmor::tools {

inline constexpr std::size_t kGrhHeaderBytes = 7;
// The game loads a payload into a buffer of this size, so nothing larger can
// ever be drawn.
inline constexpr std::size_t kMaxGrhPayload = 60396;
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
