// Any bytes as a PNG file for the world tools: an indexed image or a
// PngError, nothing else; and the same bytes read for their colours (any
// kind of PNG), each pixel once and an index for each when indexed.

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/fuzz_support.h"
#include "png/indexed_png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = velmor::fuzz::Drive() / "input.png";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    const velmor::png::IndexedImage image = velmor::png::ReadIndexedPng(path);
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) std::abort();
  } catch (const velmor::png::PngError&) {
  }
  try {
    const velmor::png::ColourPicture picture = velmor::png::ReadPngColours(path);
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    if (picture.pixels.size() != pixels) std::abort();
    if (!picture.indices.empty() && picture.indices.size() != pixels) std::abort();
  } catch (const velmor::png::PngError&) {
  }
  return 0;
}
