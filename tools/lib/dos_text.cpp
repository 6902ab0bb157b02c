/*
 * Splits text at LF, dropping one CR before it, and rejoins the lines with CR LF.
 */
#include "tools/lib/dos_text.h"

namespace velmor::tools {

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text ending in LF yields no extra empty line: "a\n" is one line, "a\n\n" is "a" and "".
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (const std::string& line : SplitLines(text)) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace velmor::tools
