#include "game/shell/text_reading.h"

#include <cstring>

#include "game/shell/number_text.h"

namespace velmor {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfText = static_cast<char>(kCtrlZ);

// The readers look at the bytes still unread, find where their line or
// field ends, and consume it in one step: one host call per read rather
// than two per character. A Ctrl-Z ends the file for every read, so each
// search stops at one too.

bool EndsText(std::string_view rest, std::size_t at) {
  return at >= rest.size() || rest[at] == kEndOfText;
}

std::string_view RequireMore(FileNumber file) {
  const std::string_view rest = UnreadBytes(file);
  if (EndsText(rest, 0)) RaiseError(DosError::InputPastEnd);
  return rest;
}

// The first of `stops` (a Ctrl-Z among them) from `at` on, or the size of
// `rest`. The long files (a speech file of a thousand sections) are read
// line by line, so this search is where their reading spends its time: it
// looks through windows that double in size with one memchr per stop byte,
// each memchr ending at the nearest stop found so far. A short field costs
// a few short memchr calls; a long line is searched at memchr's speed, and
// never past its own end by more than its own length.
std::size_t FindStop(std::string_view rest, std::size_t at, std::string_view stops) {
  std::size_t window = 64;
  while (at < rest.size()) {
    const std::size_t windowEnd = rest.size() - at > window ? at + window : rest.size();
    std::size_t found = windowEnd;
    for (const char stop : stops) {
      const void* hit = std::memchr(rest.data() + at, stop, found - at);
      if (hit != nullptr)
        found = static_cast<std::size_t>(static_cast<const char*>(hit) - rest.data());
    }
    if (found < windowEnd) return found;
    at = windowEnd;
    window *= 2;
  }
  return rest.size();
}

// The length of the line end at `at`: 2 for CR LF, 1 for a CR alone, 0 for
// none.
std::size_t LineEndAt(std::string_view rest, std::size_t at) {
  if (at >= rest.size() || rest[at] != kCr) return 0;
  return at + 1 < rest.size() && rest[at + 1] == kLf ? 2 : 1;
}

std::size_t SkipBlanks(std::string_view rest, std::size_t at) {
  while (at < rest.size() && rest[at] == ' ') ++at;
  return at;
}

// Appends text[from, to) to `field` without its line feeds.
void AppendWithoutLineFeeds(std::string& field, std::string_view text, std::size_t from,
                            std::size_t to) {
  const std::string_view part = text.substr(0, to);
  while (from < to) {
    const std::size_t lf = part.find(kLf, from);
    const std::size_t stop = lf == std::string_view::npos ? to : lf;
    field.append(part.substr(from, stop - from));
    from = stop + 1;
  }
}

}  // namespace

bool AtEnd(FileNumber file) { return EndsText(UnreadBytes(file), 0); }

std::string ReadLine(FileNumber file) {
  const std::string_view rest = RequireMore(file);
  const std::size_t end = FindStop(rest, 0, std::string_view("\r\x1a", 2));
  std::string line(rest.substr(0, end));
  SkipBytes(file, end + LineEndAt(rest, end));
  return line;
}

std::string ReadField(FileNumber file) {
  const std::string_view rest = RequireMore(file);
  std::size_t at = SkipBlanks(rest, 0);
  std::string field;
  if (at < rest.size() && rest[at] == '"') {
    const std::size_t end = FindStop(rest, at + 1, std::string_view("\"\x1a", 2));
    AppendWithoutLineFeeds(field, rest, at + 1, end);
    at = SkipBlanks(rest, EndsText(rest, end) ? end : end + 1);
    // A comma or a line end closes the quoted field; anything else starts
    // the next one.
    if (at < rest.size() && rest[at] == ',') {
      ++at;
    } else {
      at += LineEndAt(rest, at);
    }
    SkipBytes(file, at);
    return field;
  }
  const std::size_t end = FindStop(rest, at, std::string_view(",\r\x1a", 3));
  AppendWithoutLineFeeds(field, rest, at, end);
  const std::size_t delimiter = end < rest.size() && rest[end] == ',' ? 1 : LineEndAt(rest, end);
  SkipBytes(file, end + delimiter);
  return field;
}

double ReadFieldNumber(FileNumber file) {
  const std::string_view rest = RequireMore(file);
  const std::size_t at = SkipBlanks(rest, 0);
  const std::size_t end = FindStop(rest, at, std::string_view(" ,\r\x1a", 4));
  std::string field;
  AppendWithoutLineFeeds(field, rest, at, end);
  const std::size_t delimiter =
      end < rest.size() && (rest[end] == ' ' || rest[end] == ',') ? 1 : LineEndAt(rest, end);
  SkipBytes(file, end + delimiter);
  return ParseNumber(field);
}

void WriteLine(FileNumber file, std::string_view text) {
  WriteBytes(file, text);
  WriteBytes(file, "\r\n");
}

}  // namespace velmor
