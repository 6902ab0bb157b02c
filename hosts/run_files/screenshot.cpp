/*
 * Copies the machine's screen into an indexed image that owns its pixels and palette, and writes
 * that image as a PNG; the overload without a screen takes the machine's current one.
 */
#include "hosts/run_files/screenshot.h"

namespace velmor::run_files {

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The pixels are copied as one run, so the image's rows come out right only while these sizes
// match the frame buffer.
static_assert(kWidth * kHeight == machine::kPixels);
}  // namespace

png::IndexedImage ScreenImage(const machine::ScreenState& screen) {
  png::IndexedImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.pixels.assign(screen.pixels.begin(), screen.pixels.end());
  image.palette.reserve(screen.palette.size());
  for (const auto& entry : screen.palette) {
    image.palette.push_back(
        {png::SixBitTo8(entry[0]), png::SixBitTo8(entry[1]), png::SixBitTo8(entry[2])});
  }
  image.physX = 6;
  image.physY = 5;
  return image;
}

void WriteScreenshot(const std::filesystem::path& path, const machine::ScreenState& screen) {
  png::WriteIndexedPng(path, ScreenImage(screen));
}

void WriteScreenshot(const std::filesystem::path& path) {
  WriteScreenshot(path, machine::Screen());
}

}  // namespace velmor::run_files
