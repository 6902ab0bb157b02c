/*
 * Turns an indexed picture into the bytes of a .grh image and refuses pictures the format or the
 * game's buffer cannot take. A caller gets a checked picture from the PNG reader here, or checks
 * one itself, and only then encodes it. Encoding repeats no check, so an unchecked size would be
 * cut to 16 bits without an error.
 */
#include "tools/lib/grh_image.h"

#include <cstdint>

#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

void AppendWord(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

std::size_t PayloadBytes(const png::IndexedImage& image) {
  return 4 + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

}  // namespace

void CheckFitsGrh(const png::IndexedImage& image, const std::string& source) {
  const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
  // Ruled out first, since a negative side cast to std::size_t would make the payload size
  // meaningless.
  if (image.width <= 0 || image.height <= 0) {
    throw ToolError(source + ": the image has no pixels");
  }
  if (image.width > kMaxGrhWidth) {
    throw ToolError(source + ": " + size + " is too wide for a .grh image (at most " +
                    std::to_string(kMaxGrhWidth) + " pixels)");
  }
  // This bounds the height too: at width 1 at most 60392 rows pass, which fits the 16-bit field.
  if (PayloadBytes(image) > kMaxGrhPayload) {
    throw ToolError(source + ": " + size + " needs " + std::to_string(PayloadBytes(image)) +
                    " bytes, more than the " + std::to_string(kMaxGrhPayload) +
                    " a .grh image may hold");
  }
}

std::string EncodeGrh(const png::IndexedImage& image) {
  const std::size_t payload = PayloadBytes(image);
  std::string out;
  out.reserve(kGrhHeaderBytes + payload);
  out += static_cast<char>(0xFD);
  AppendWord(out, 0);  // segment
  AppendWord(out, 0);  // offset
  // Counts from the width word on: a 16x16 image gives 4 + 256 = 260, stored as 04 01.
  AppendWord(out, payload);
  AppendWord(out, static_cast<std::size_t>(image.width) * 8);
  AppendWord(out, static_cast<std::size_t>(image.height));
  out.append(reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size());
  return out;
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
