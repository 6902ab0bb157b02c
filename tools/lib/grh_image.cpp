/*
 * Turns an indexed picture into .grh bytes and refuses sizes that do not fit the format.
 * ReadGrhSourcePng runs the size check on what it reads, but EncodeGrh does not, so a caller that
 * makes its own image must pass it through CheckFitsGrh first.
 */
#include "tools/lib/grh_image.h"

#include <cstdint>

#include "game/graphics/drawing.h"
#include "game/graphics/grh_format.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

// Both sides are widened before they are multiplied, so a large picture cannot overflow int. A
// negative side would become a huge size_t, which is why CheckFitsGrh tests the signs first.
std::size_t PayloadBytes(const png::IndexedImage& image) {
  return grh::kBlockSizeBytes +
         static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

void CheckFitsGrh(const png::IndexedImage& image, const std::string& source) {
  const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
  if (image.width <= 0 || image.height <= 0) {
    throw ToolError(source + ": the image has no pixels");
  }
  // The limit is 65535 / 8 = 8191 pixels: a width of 8192 would need 65536 bits, one more than the
  // field holds.
  if (image.width > kMaxGrhWidth) {
    throw ToolError(source + ": " + size + " is too wide for a .grh image (at most " +
                    std::to_string(kMaxGrhWidth) + " pixels)");
  }
  if (PayloadBytes(image) > static_cast<std::size_t>(kImageBufferBytes)) {
    throw ToolError(source + ": " + size + " needs " + std::to_string(PayloadBytes(image)) +
                    " bytes, more than the " + std::to_string(kImageBufferBytes) +
                    " a .grh image may hold");
  }
}

std::string EncodeGrh(const png::IndexedImage& image) {
  return grh::EncodeImage(image.width, image.height, image.pixels);
}

png::IndexedImage ReadGrhSourcePng(const std::string& path) {
  png::IndexedImage image;
  try {
    image = png::ReadIndexedPng(path);
  } catch (const png::PngError& error) {
    throw ToolError(error.what());  // already names the file
  }
  CheckFitsGrh(image, path);
  return image;
}

}  // namespace velmor::tools
