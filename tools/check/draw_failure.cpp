/*
 * Makes a trial draw with the game's own DrawImage and, when that fails, turns the error into
 * words that can follow the image's name. One error code can have several causes, so the image's
 * sizes are read afterwards and decide between them. A draw that succeeds gives nothing back.
 */
#include <string>

#include "game/graphics/drawing.h"
#include "game/graphics/grh_format.h"
#include "game/host/dos_error.h"
#include "tools/check/check_context.h"
#include "tools/lib/game_files.h"

namespace velmor::tools {
namespace {

std::string Position(Number x, Number y) {
  return "(" + std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) +
         ")";
}

}  // namespace

std::optional<std::string> DrawFailure(CheckContext& context, Number x, Number y,
                                       const std::string& name) {
  const std::optional<DosError> error = context.session.Attempt([&] { DrawImage(x, y, name); });
  if (!error) return std::nullopt;
  ImageFacts facts;
  // An error here is dropped: facts then keeps its defaults, zero bytes and 0x0, and the switch
  // still goes by the drawing's error.
  context.session.Attempt([&] { facts = ReadImageFacts(ImageFileName(name)); });
  const std::string size = std::to_string(facts.width) + "x" + std::to_string(facts.height);
  switch (*error) {
    case DosError::FileNotFound:
      return "is missing";
    case DosError::PathNotFound:
      return "cannot be found: its folder is missing";
    case DosError::BadFileMode:
      if (facts.fileBytes == 0) return "is empty";
      if (facts.fileBytes < grh::kHeaderBytes) {
        return std::string(grh::FaultText(grh::Fault::NoHeader));
      }
      return "is cut short: it holds fewer bytes than its header promises";
    case DosError::OutOfMemory:
      return "holds " + std::to_string(facts.payloadLength) +
             " bytes of image, more than the game's image buffer of " +
             std::to_string(kImageBufferBytes);
    case DosError::IllegalFunctionCall:
      if (facts.payloadLength < grh::kBlockSizeBytes) {
        return std::string(grh::FaultText(grh::Fault::NoBlockSize));
      }
      // The 4 bytes are the size fields ahead of the pixels. A 16x16 image needs 4 + 256 = 260
      // bytes: with 259 the pixels run short, with 260 the position is left to blame.
      if (facts.payloadLength < 4 + static_cast<std::size_t>(facts.width) * facts.height) {
        return "holds fewer pixels than its size of " + size + " needs";
      }
      return "is " + size + " and does not lie wholly on the 320x200 screen at " + Position(x, y) +
             ", where the game draws it";
    default:
      return std::string("cannot be drawn: ") + std::string(ErrorText(*error));
  }
}

}  // namespace velmor::tools
