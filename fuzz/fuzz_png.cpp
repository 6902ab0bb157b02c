// Any bytes as a PNG file for the world tools: an indexed image or a
// PngError, nothing else.

#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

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
  return 0;
}
