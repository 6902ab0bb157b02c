// The screen file: the whole frame buffer behind the same 7-byte header as
// an image file (0xFD, segment 0xA000, offset 0, length 64000, little-endian),
// as the menus use it to put back what they covered.

#include <algorithm>

#include "game/host/host.h"
#include "hosts/machine/machine_state.h"

namespace velmor {
namespace {

constexpr std::size_t kHeaderBytes = 7;

}  // namespace

void SaveScreen(std::string_view name) {
  constexpr char kHeader[kHeaderBytes] = {'\xFD', '\x00', '\xA0', '\x00', '\x00', '\x00', '\xFA'};
  const auto& pixels = machine::SharedScreen().pixels;
  const FileNumber file = OpenFile(name, FileMode::Output);
  WriteBytes(file, std::string_view(kHeader, kHeaderBytes));
  WriteBytes(file, std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
  CloseFile(file);
}

void RestoreScreen(std::string_view name) {
  const FileNumber file = OpenFile(name, FileMode::Input);
  std::array<std::uint8_t, kHeaderBytes> header{};
  if (ReadBytesAt(file, 0, header) < kHeaderBytes) {
    CloseFile(file);
    RaiseError(DosError::BadFileMode);
  }
  auto& pixels = machine::SharedScreen().pixels;
  const std::size_t length = std::min<std::size_t>(header[5] | (header[6] << 8), pixels.size());
  ReadBytesAt(file, kHeaderBytes, std::span(pixels.data(), length));
  CloseFile(file);
  machine::ScreenWasChanged();
}

}  // namespace velmor
