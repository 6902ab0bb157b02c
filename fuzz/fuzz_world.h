#pragma once
// Small worlds for the fuzz targets, written into the fuzz drive: a valid
// base world whose files a target replaces one at a time, and a world made
// wholly from fuzz input.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmor::fuzz {

// A .grh image of one colour.
std::string SolidImage(int width, int height, std::uint8_t colour);

// frst1 of two tiles, an empty portal section, no encounters, a palette, a
// speech.dat section "Label", the hero sprites, glyphs and menu frame.
void WriteBaseWorld();

// The base world's text of a file it holds.
std::string BaseFile(const std::string& name);

// Tiles, maps, portals, encounters, pass overrides and dialogue drawn from
// the input; may be broken in any way a downloaded world could be.
void WriteFuzzedWorld(FuzzedDataProvider& input);

}  // namespace velmor::fuzz
