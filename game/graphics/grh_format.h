#pragma once
// The .grh image file, the one picture format of the game, stated once for
// every program that reads or writes it: the game's drawing, the machine's
// PutImage and screen file, the battle program's pictures, the tools and the
// tests. A file is a 7-byte header (a type byte, 0xFD, then the segment and
// offset of the memory it was saved from and the payload length, 16-bit
// little-endian each) and the payload. The payload of an image is an image
// block, the form PutImage takes: the width in bits (eight to a pixel), the
// height in rows, then one palette index per pixel, row by row from the top.
// The game looks only at the payload length and the block's two sizes; the
// type byte, segment and offset are written and never examined. Everything
// here is inline, so that the machine, which lies beneath the game library,
// reads the same rule without linking it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmor::grh {

inline constexpr std::uint8_t kTypeByte = 0xFD;
inline constexpr std::size_t kHeaderBytes = 7;
// The width and height fields that open an image block.
inline constexpr std::size_t kBlockSizeBytes = 4;
// Where an image's first pixel stands in its file, which is also where a
// 16x16 sprite's pixels are read from without looking at the header.
inline constexpr std::size_t kFirstPixelAt = kHeaderBytes + kBlockSizeBytes;
// The segment the game's own screen file is saved from: the VGA frame buffer.
inline constexpr unsigned kScreenSegment = 0xA000;

// The unsigned 16-bit little-endian field at `at`; `bytes` must hold it.
constexpr unsigned Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<unsigned>(bytes[at]) | static_cast<unsigned>(bytes[at + 1]) << 8;
}

// The payload length a file's header states.
constexpr std::size_t PayloadLength(std::span<const std::uint8_t, kHeaderBytes> header) {
  return Word(header, 5);
}

// The size an image block states. The width in pixels is the width field
// over 8, rounded down, as the screen takes it.
struct BlockSize {
  unsigned widthBits = 0;
  int width = 0;
  int height = 0;
  constexpr std::size_t PixelBytes() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  }
};

// The size `block` (at least kBlockSizeBytes long) states in its first four
// bytes.
constexpr BlockSize SizeOfBlock(std::span<const std::uint8_t> block) {
  const unsigned widthBits = Word(block, 0);
  return {widthBits, static_cast<int>(widthBits / 8), static_cast<int>(Word(block, 2))};
}

// Why the bytes of a whole file are no image the game can draw, in the order
// the game finds out. NoHeader and PayloadCutShort are the game's "Bad file
// mode"; NoBlockSize and PixelsPastPayload its "Illegal function call".
enum class Fault { None, NoHeader, PayloadCutShort, NoBlockSize, PixelsPastPayload };

constexpr std::string_view FaultText(Fault fault) {
  switch (fault) {
    case Fault::None:
      break;
    case Fault::NoHeader:
      return "is too short for the 7-byte header of a .grh image";
    case Fault::PayloadCutShort:
      return "holds fewer bytes than its header promises";
    case Fault::NoBlockSize:
      return "has a payload too short to hold an image's width and height";
    case Fault::PixelsPastPayload:
      return "holds fewer pixels than its size needs";
  }
  return "";
}

// A whole file taken apart. `pixels` views the bytes it was read from, and
// holds exactly size.PixelBytes() of them; payload bytes after the last
// pixel are left out. Only the fields the file reached are set when
// `fault` is not None.
struct Image {
  Fault fault = Fault::None;
  std::uint8_t typeByte = 0;
  std::size_t payloadLength = 0;
  BlockSize size;
  std::span<const std::uint8_t> pixels;
};

constexpr Image ReadImage(std::span<const std::uint8_t> file) {
  Image image;
  if (file.size() < kHeaderBytes) {
    image.fault = Fault::NoHeader;
    return image;
  }
  image.typeByte = file[0];
  image.payloadLength = PayloadLength(file.first<kHeaderBytes>());
  const std::span<const std::uint8_t> rest = file.subspan(kHeaderBytes);
  if (rest.size() < image.payloadLength) {
    image.fault = Fault::PayloadCutShort;
    return image;
  }
  const std::span<const std::uint8_t> payload = rest.first(image.payloadLength);
  if (payload.size() < kBlockSizeBytes) {
    image.fault = Fault::NoBlockSize;
    return image;
  }
  image.size = SizeOfBlock(payload);
  if (payload.size() - kBlockSizeBytes < image.size.PixelBytes()) {
    image.fault = Fault::PixelsPastPayload;
    return image;
  }
  image.pixels = payload.subspan(kBlockSizeBytes, image.size.PixelBytes());
  return image;
}

// The header of a file whose payload is `payloadLength` bytes.
constexpr std::array<std::uint8_t, kHeaderBytes> Header(std::size_t payloadLength,
                                                        unsigned segment = 0, unsigned offset = 0) {
  const auto low = [](std::size_t value) { return static_cast<std::uint8_t>(value & 0xFF); };
  const auto high = [](std::size_t value) { return static_cast<std::uint8_t>(value >> 8 & 0xFF); };
  return {kTypeByte,    low(segment),       high(segment),      low(offset),
          high(offset), low(payloadLength), high(payloadLength)};
}

// A whole image file of `width` x `height` pixels (`pixels` holds exactly
// that many), its payload exactly the image block. The width must fit the
// 16-bit width field in bits and the block the 16-bit payload length.
inline std::string EncodeImage(int width, int height, std::span<const std::uint8_t> pixels,
                               unsigned segment = 0) {
  const std::size_t payload = kBlockSizeBytes + pixels.size();
  const auto header = Header(payload, segment);
  const auto widthBits = static_cast<unsigned>(width) * 8;
  const auto rows = static_cast<unsigned>(height);
  std::string file(header.begin(), header.end());
  for (const unsigned word : {widthBits, rows}) {
    file += static_cast<char>(word & 0xFF);
    file += static_cast<char>(word >> 8 & 0xFF);
  }
  file.append(pixels.begin(), pixels.end());
  return file;
}

}  // namespace velmor::grh
