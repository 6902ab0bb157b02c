#include "hosts/web/screen_words.h"

namespace velmor::web {
namespace {

// The menus' cursor mark (game/ui/menus.cpp).
constexpr std::string_view kCursorMark = ">";

// The text as a reader can say it: the DOS characters outside printable
// ASCII as blanks, a run of blanks (a number's sign place, a cell's
// padding) as one, none at either end.
std::string Readable(std::string_view text) {
  std::string words;
  bool blank = false;
  for (const char c : text) {
    if (c <= ' ' || c > '~') {
      blank = !words.empty();
      continue;
    }
    if (blank) words += ' ';
    blank = false;
    words += c;
  }
  return words;
}

}  // namespace

void ScreenWords::Add(int /*x*/, int y, std::string_view text) {
  const std::string words = Readable(text);
  // Blanks erase (a menu's cursor, a shorter line over a longer one).
  if (words.empty()) return;
  if (words == kCursorMark) {
    const auto row = rowWords_.find(y);
    lines_.push_back(row == rowWords_.end() ? words : words + " " + row->second);
    return;
  }
  rowWords_[y] = words;
  lines_.push_back(words);
}

std::optional<std::string> ScreenWords::TakePage() {
  if (lines_.empty()) return std::nullopt;
  std::string page;
  for (const std::string& line : lines_) {
    if (!page.empty()) page += '\n';
    page += line;
  }
  lines_.clear();
  return page;
}

}  // namespace velmor::web
