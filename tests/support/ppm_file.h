#pragma once
// Pictures of the window as binary PPM (P6) files of 8-bit colours, the
// simplest form to write and compare: what the window driver grabs and what
// the window tests expect are written and read back here, by one reader.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmor::test {

// 8-bit RGB, row by row.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  friend bool operator==(const RgbPicture&, const RgbPicture&) = default;
};

// Both throw std::runtime_error naming the file: one that cannot be written,
// or one that is no P6 file of 8-bit colours or ends before its pixels do.
void WritePpm(const std::filesystem::path& path, const RgbPicture& picture);
RgbPicture ReadPpm(const std::filesystem::path& path);

}  // namespace velmor::test
