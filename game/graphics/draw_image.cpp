#include <array>
#include <cstdint>
#include <string>

#include "game/graphics/drawing.h"
#include "game/graphics/grh_format.h"
#include "game/host/host.h"
#include "game/shell/number_text.h"

namespace velmor {

std::string ImageFileName(std::string_view name) {
  std::string file(name);
  if (file.find('.') == std::string::npos) file += ".grh";
  return file;
}

void DrawImage(Number x, Number y, std::string_view name) {
  const std::string file = ImageFileName(name);
  // The image buffer of the call. It is not zero-filled: only the payload
  // read into it below is ever handed on, so no byte that came from no file
  // can show, and filling 60 KB for every 16x16 tile cost more than the
  // tile's own open and read.
  std::array<std::uint8_t, kImageBufferBytes> buffer;
  const FileNumber image = OpenFile(file, FileMode::Input);
  std::array<std::uint8_t, grh::kHeaderBytes> header{};
  const std::size_t headerRead = ReadBytesAt(image, 0, header);
  const std::size_t payloadLength = grh::PayloadLength(header);
  if (headerRead < grh::kHeaderBytes) {
    CloseFile(image);
    RaiseError(DosError::BadFileMode);
  }
  if (payloadLength > buffer.size()) {
    // The buffer has no room for it: refused rather than overrun.
    CloseFile(image);
    RaiseError(DosError::OutOfMemory);
  }
  const std::size_t payloadRead =
      ReadBytesAt(image, grh::kHeaderBytes, std::span(buffer.data(), payloadLength));
  CloseFile(image);
  if (payloadRead < payloadLength) RaiseError(DosError::BadFileMode);
  // Only the loaded payload is handed over, so a block whose pixels run past
  // it is refused instead of showing buffer bytes that came from no file.
  PutImage(SlotNumber(x), SlotNumber(y),
           std::span<const std::uint8_t>(buffer.data(), payloadLength));
}

}  // namespace velmor
