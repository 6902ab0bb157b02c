/*
 * Writes and reads pictures as a short text header followed by raw RGB bytes. The reader accepts
 * the header only with a maximum of 255 and positive sizes, and derives from it how many bytes
 * must follow.
 */
#include "tests/support/ppm_file.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace velmor::test {

// The header comes from width and height alone, so rgb must already hold width x height x 3 bytes.
void WritePpm(const std::filesystem::path& path, const RgbPicture& picture) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  file.write(reinterpret_cast<const char*>(picture.rgb.data()),
             static_cast<std::streamsize>(picture.rgb.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

RgbPicture ReadPpm(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  RgbPicture picture;
  file >> magic >> picture.width >> picture.height >> maximum;
  // The one white-space byte between the header and the pixels.
  file.get();
  if (!file || magic != "P6" || maximum != 255 || picture.width <= 0 || picture.height <= 0) {
    throw std::runtime_error(path.string() + " is not a binary PPM of 8-bit colours");
  }
  // The cast makes the whole product size_t; 320 x 200 pixels need 192000 bytes.
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  file.read(reinterpret_cast<char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
  if (!file) throw std::runtime_error(path.string() + " ends early");
  return picture;
}

}  // namespace velmor::test
