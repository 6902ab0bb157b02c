#pragma once
// 8-bit indexed PNG files, read and written through libpng. Used for the
// screen shots of the headless run and the window, and by the world tools.

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmor::png {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;                  // width * height palette indices
  std::vector<std::array<std::uint8_t, 3>> palette;  // 8-bit RGB entries, at most 256
  // Pixel aspect as a pHYs chunk with unit "unknown": 0 means none written.
  std::uint32_t physX = 0;
  std::uint32_t physY = 0;
};

struct PngError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Written as output/output_file.h writes every file: whole or not at all,
// and only over a regular file. Throws PngError.
void WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image);

// Reads an 8-bit (or lower bit depth) palette PNG. A PNG that is not indexed
// is refused with a PngError that says so.
IndexedImage ReadIndexedPng(const std::filesystem::path& path);

// Any PNG as its colours: every colour type and bit depth, the palette in
// whatever order the writing program chose. 16-bit samples keep their high
// byte; gamma and colour-space chunks are not applied, so a sample is the
// number the file holds.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};
struct ColourPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;           // width * height, row by row
  std::vector<std::uint8_t> indices;  // the palette index of each pixel; empty unless indexed
};
ColourPicture ReadPngColours(const std::filesystem::path& path);

// A 0..63 colour-table component as an 8-bit one: round(c * 255 / 63).
std::uint8_t SixBitTo8(std::uint8_t component);

}  // namespace velmor::png
