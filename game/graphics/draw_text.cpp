#include "game/graphics/draw_text.h"

#include "game/graphics/drawing.h"
#include "game/host/host.h"
#include "game/shell/letter_case.h"

namespace velmor {
namespace {

constexpr int kAdvance = 8;

}  // namespace

std::string GlyphName(char c) {
  const int code = static_cast<unsigned char>(c);
  std::string name;
  if (code > 64 && code < 123) {
    // Both tests are made, so the six characters between the capitals and
    // the small letters, which equal both their forms, end up bare.
    if (c == LowerCaseLetter(c)) name = std::string(1, c) + "_";
    if (c == UpperCaseLetter(c)) name = std::string(1, c);
  }
  if (code == 32) name = "space";
  if (c == '!') name = "!";
  if (c == '?') name = "question";
  if (c == ',') name = "comma";
  if (c == '.') name = "period";
  if (c == '>') name = "cursor";
  return name;
}

void DrawText(Number x, Number y, std::string_view text) {
  const std::size_t length = text.size();
  for (std::size_t k = 1; k <= length; ++k) {
    DrawImage(x + static_cast<Number>(kAdvance * k) - kAdvance, y,
              "font00\\" + GlyphName(text[k - 1]));
  }
  LetteringDrawn(static_cast<int>(x), static_cast<int>(y), text);
}

}  // namespace velmor
