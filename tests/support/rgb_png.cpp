/*
 * Writes a three-channel PNG from a buffer of equal bytes, and reports a failed write as a
 * non-fatal test failure, so the calling test carries on.
 */
#include "tests/support/rgb_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <vector>

namespace velmor::test {

void WriteRgbPng(const std::filesystem::path& path, int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3, 90);
  // A row stride of 0 tells libpng that the rows follow each other without padding.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
    ADD_FAILURE() << "libpng could not write " << path << ": " << image.message;
  }
}

}  // namespace velmor::test
