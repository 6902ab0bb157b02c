// The screen file: the whole frame buffer behind the same 7-byte header as
// an image file (segment 0xA000, offset 0, length 64000), as the menus use it
// to put back what they covered. Its payload is the raw frame buffer, no
// image block.

#include <algorithm>

#include "game/graphics/grh_format.h"
#include "game/host/host.h"
#include "hosts/machine/machine_state.h"

namespace velmor {

void SaveScreen(std::string_view name) {
  const auto& pixels = machine::SharedScreen().pixels;
  const auto header = grh::Header(pixels.size(), grh::kScreenSegment);
  const FileNumber file = OpenFile(name, FileMode::Output);
  WriteBytes(file, std::string_view(reinterpret_cast<const char*>(header.data()), header.size()));
  WriteBytes(file, std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size()));
  CloseFile(file);
}

void RestoreScreen(std::string_view name) {
  const FileNumber file = OpenFile(name, FileMode::Input);
  std::array<std::uint8_t, grh::kHeaderBytes> header{};
  if (ReadBytesAt(file, 0, header) < grh::kHeaderBytes) {
    CloseFile(file);
    RaiseError(DosError::BadFileMode);
  }
  auto& pixels = machine::SharedScreen().pixels;
  const std::size_t length = std::min<std::size_t>(grh::PayloadLength(header), pixels.size());
  ReadBytesAt(file, grh::kHeaderBytes, std::span(pixels.data(), length));
  CloseFile(file);
  machine::ScreenWasChanged();
}

}  // namespace velmor
