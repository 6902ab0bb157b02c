// Indexed PNG files for the web page, which has no libpng (png/CMakeLists.txt
// takes this file there in place of indexed_png.cpp): the same chunks
// as the desktop's writer (IHDR, PLTE, pHYs, IDAT, IEND), with the image
// data in stored (uncompressed) deflate blocks. Any PNG reader sees the
// same pixels and palette; the page's screenshots are 64 KB larger than
// they would be compressed, which no player waits for.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "png/indexed_png.h"

namespace velmor::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kStoredBlockMax = 65535;

std::array<std::uint32_t, 256> CrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t Crc(std::string_view type, const Bytes& data) {
  static const std::array<std::uint32_t, 256> table = CrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : type) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFFu] ^ (c >> 8);
  for (const std::uint8_t byte : data) c = table[(c ^ byte) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, std::string_view type, const Bytes& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBigEndian(out, Crc(type, data));
}

// The zlib stream of `raw` in stored blocks.
Bytes StoredZlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kStoredBlockMax, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(length & 0xFFu));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length & 0xFFu));
    out.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xFFu));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  PutBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

void WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
      image.palette.size() > 256 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    throw PngError(path.string() + ": not a writable indexed image");
  }
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBigEndian(header, static_cast<std::uint32_t>(image.width));
  PutBigEndian(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indices, no interlace
  PutChunk(file, "IHDR", header);
  Bytes palette;
  for (const auto& entry : image.palette) palette.insert(palette.end(), entry.begin(), entry.end());
  PutChunk(file, "PLTE", palette);
  if (image.physX != 0 && image.physY != 0) {
    Bytes phys;
    PutBigEndian(phys, image.physX);
    PutBigEndian(phys, image.physY);
    phys.push_back(0);  // unit unknown: an aspect ratio only
    PutChunk(file, "pHYs", phys);
  }
  Bytes raw;
  raw.reserve(image.pixels.size() + static_cast<std::size_t>(image.height));
  for (int row = 0; row < image.height; ++row) {
    raw.push_back(0);  // no filter
    const auto start = image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width;
    raw.insert(raw.end(), start, start + image.width);
  }
  PutChunk(file, "IDAT", StoredZlib(raw));
  PutChunk(file, "IEND", {});

  std::FILE* out = std::fopen(path.c_str(), "wb");
  const bool written =
      out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out != nullptr && std::fclose(out) != 0)
    throw PngError(path.string() + ": cannot be written");
  if (!written) throw PngError(path.string() + ": cannot be written");
}

}  // namespace velmor::png
