#pragma once
// The words of the screen as a screen reader hears them: each key wait's
// new lettering (dialogue lines, menu lines, the status line, a fight's
// messages) as one page of lines, which replaces the page before it.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::web {

class ScreenWords {
 public:
  // Letters put on the screen from (x, y).
  void Add(int x, int y, std::string_view text);
  // The lines lettered since the last call, one to a line; nothing when no
  // letters were put on the screen meanwhile (the page heard stays).
  std::optional<std::string> TakePage();

 private:
  std::vector<std::string> lines_;
  // The last words lettered on each pixel row: a menu's cursor mark, drawn
  // alone on its entry's row, is heard with the entry.
  std::map<int, std::string> rowWords_;
};

}  // namespace velmor::web
