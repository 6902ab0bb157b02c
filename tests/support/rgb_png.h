#pragma once
// A PNG of no palette, as photo editors write them: every pixel the same
// grey (90, 90, 90), written by libpng's own simplified writer. The tools
// and the PNG readers must tell it from the indexed PNGs the game writes.

#include <filesystem>

namespace velmor::test {

// Fails the test that calls it when libpng cannot write the file.
void WriteRgbPng(const std::filesystem::path& path, int width, int height);

}  // namespace velmor::test
