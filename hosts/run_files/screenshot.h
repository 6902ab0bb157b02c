#pragma once
// The screen as a PNG file: the frame buffer's palette indices as pixels and
// all 256 entries of the colour table as the PNG palette. Written by shot=
// tokens, --screenshot and the window's screen-shot key.

#include <filesystem>

#include "hosts/machine/machine.h"
#include "png/indexed_png.h"

namespace velmor::run_files {

// The 320x200 picture, each 0..63 component scaled to 0..255, with a pHYs
// chunk of 6 by 5: a pixel of mode 13h on a 4:3 screen is 1.2 times as tall
// as it is wide, and viewers that honour the chunk show it so.
png::IndexedImage ScreenImage(const machine::ScreenState& screen);

// Writes ScreenImage(screen), or of the machine's screen now. Throws
// png::PngError when the file cannot be written.
void WriteScreenshot(const std::filesystem::path& path, const machine::ScreenState& screen);
void WriteScreenshot(const std::filesystem::path& path);

}  // namespace velmor::run_files
