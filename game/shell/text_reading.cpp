#include "game/shell/text_reading.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "game/shell/letter_case.h"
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

// Searching for the end of a line or field is where reading the long files
// (a speech file of a thousand sections, a portal table of thousands of
// one-line fields) spends its time. FindStop<STOPS...>(rest, at) is the first
// of the stop bytes (a Ctrl-Z among them) from `at` on, or the size of
// `rest`. Its first 64 bytes are searched eight at a time in a register,
// which ends most fields and lines without a call; past them it searches
// windows that double in size with one memchr per stop byte, each ending at
// the nearest stop found so far, so that a long line goes at memchr's speed
// and is never searched past its end by more than its own length.

constexpr std::uint64_t kLowBits = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The high bit of each byte of `word` equal to `stop`. Bytes above the first
// equal one may be marked too, so only the lowest mark counts.
constexpr std::uint64_t MarksOf(std::uint64_t word, char stop) {
  const std::uint64_t differences = word ^ (kLowBits * static_cast<unsigned char>(stop));
  return (differences - kLowBits) & ~differences & kHighBits;
}

template <char... Stops>
std::size_t FindStop(std::string_view rest, std::size_t at) {
  constexpr std::size_t kInRegister = 64;
  const std::size_t registerEnd = rest.size() - at > kInRegister ? at + kInRegister : rest.size();
  if constexpr (std::endian::native == std::endian::little) {
    for (; registerEnd - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
      std::uint64_t word = 0;
      std::memcpy(&word, rest.data() + at, sizeof word);
      const std::uint64_t marks = (MarksOf(word, Stops) | ...);
      if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
  }
  for (; at < registerEnd; ++at) {
    if (((rest[at] == Stops) || ...)) return at;
  }
  std::size_t window = 2 * kInRegister;
  while (at < rest.size()) {
    const std::size_t windowEnd = rest.size() - at > window ? at + window : rest.size();
    std::size_t found = windowEnd;
    const auto nearer = [&](char stop) {
      if (const void* hit = std::memchr(rest.data() + at, stop, found - at); hit != nullptr) {
        found = static_cast<std::size_t>(static_cast<const char*>(hit) - rest.data());
      }
    };
    (nearer(Stops), ...);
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

// FindStop<STOPS...> that also passes over line feeds, which a field drops
// but which end nothing: one search over the bytes either way, with
// `lineFeeds` set when there were some.
template <char... Stops>
std::size_t FindStopPastLineFeeds(std::string_view rest, std::size_t at, bool& lineFeeds) {
  for (;;) {
    at = FindStop<Stops..., kLf>(rest, at);
    if (at >= rest.size() || rest[at] != kLf) return at;
    lineFeeds = true;
    ++at;
  }
}

// Where the next field lies in `rest` (which holds more to read): its text,
// line feeds still in it, and how many bytes reading it consumes.
struct FieldCut {
  std::string_view text;
  bool lineFeeds = false;
  std::size_t consumed = 0;
};

FieldCut CutField(std::string_view rest) {
  std::size_t at = SkipBlanks(rest, 0);
  FieldCut cut;
  if (at < rest.size() && rest[at] == '"') {
    const std::size_t end = FindStopPastLineFeeds<'"', kEndOfText>(rest, at + 1, cut.lineFeeds);
    cut.text = rest.substr(at + 1, end - at - 1);
    at = SkipBlanks(rest, EndsText(rest, end) ? end : end + 1);
    // A comma or a line end closes the quoted field; anything else starts
    // the next one.
    if (at < rest.size() && rest[at] == ',') {
      ++at;
    } else {
      at += LineEndAt(rest, at);
    }
    cut.consumed = at;
    return cut;
  }
  const std::size_t end = FindStopPastLineFeeds<',', kCr, kEndOfText>(rest, at, cut.lineFeeds);
  cut.text = rest.substr(at, end - at);
  cut.consumed = end + (end < rest.size() && rest[end] == ',' ? 1 : LineEndAt(rest, end));
  return cut;
}

// The field as the game sees it: its text without the line feeds.
std::string FieldText(const FieldCut& cut) {
  if (!cut.lineFeeds) return std::string(cut.text);
  std::string field;
  for (const char character : cut.text) {
    if (character != kLf) field.push_back(character);
  }
  return field;
}

}  // namespace

bool AtEnd(FileNumber file) { return EndsText(UnreadBytes(file), 0); }

std::string ReadLine(FileNumber file) {
  const std::string_view rest = RequireMore(file);
  const std::size_t end = FindStop<kCr, kEndOfText>(rest, 0);
  std::string line(rest.substr(0, end));
  SkipBytes(file, end + LineEndAt(rest, end));
  return line;
}

std::string ReadField(FileNumber file) {
  const FieldCut cut = CutField(RequireMore(file));
  std::string field = FieldText(cut);
  SkipBytes(file, cut.consumed);
  return field;
}

double ReadFieldNumber(FileNumber file) {
  const std::string_view rest = RequireMore(file);
  const std::size_t at = SkipBlanks(rest, 0);
  const std::size_t end = FindStop<' ', ',', kCr, kEndOfText>(rest, at);
  const std::size_t delimiter =
      end < rest.size() && (rest[end] == ' ' || rest[end] == ',') ? 1 : LineEndAt(rest, end);
  // The number reader passes over line feeds itself.
  const double value = ParseNumber(rest.substr(at, end - at));
  SkipBytes(file, end + delimiter);
  return value;
}

// The searches below read as ReadLine and ReadField do, one line or field
// after the other, but over the bytes in hand, with one host call to begin
// and one to consume what they read: a section header at the end of a long
// file costs a search over its bytes and no call per line. The first Ctrl-Z
// is found once, so that each line or field is looked for with one memchr
// for the byte that ends it (a comma's place is kept until it is passed).

namespace {

// The first `stop` in rest[at, end), or `end`.
std::size_t NextByte(std::string_view rest, std::size_t at, std::size_t end, char stop) {
  const void* hit = std::memchr(rest.data() + at, stop, end - at);
  return hit == nullptr ? end
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - rest.data());
}

// Where the text ends for every read: the first Ctrl-Z, or the end.
std::size_t TextEnd(std::string_view rest) { return NextByte(rest, 0, rest.size(), kEndOfText); }

// The loop both searches share: `readOne(rest, textEnd, at)` reads the line
// or field at `at`, moves `at` past it and tells whether it was the one.
template <typename ReadOne>
bool SkipPast(FileNumber file, ReadOne readOne) {
  const std::string_view rest = RequireMore(file);
  const std::size_t textEnd = TextEnd(rest);
  std::size_t at = 0;
  bool found = false;
  do {
    found = readOne(rest, textEnd, at);
  } while (!found && at < textEnd);
  SkipBytes(file, at);
  return found;
}

}  // namespace

bool SkipLinesPast(FileNumber file, std::string_view upper) {
  return SkipPast(file, [upper](std::string_view rest, std::size_t textEnd, std::size_t& at) {
    const std::size_t end = NextByte(rest, at, textEnd, kCr);
    const bool found = EqualsWhenUpperCased(rest.substr(at, end - at), upper);
    at = end + LineEndAt(rest, end);
    return found;
  });
}

bool SkipFieldsPast(FileNumber file, std::string_view upper) {
  // The next comma and carriage return from where they were last looked
  // for; looked for again only once a field starts past them.
  bool looked = false;
  std::size_t nextComma = 0;
  std::size_t nextCr = 0;
  return SkipPast(file, [&](std::string_view rest, std::size_t textEnd, std::size_t& at) {
    const std::size_t start = SkipBlanks(rest, at);
    if (start < textEnd && rest[start] == '"') {
      const FieldCut cut = CutField(rest.substr(at));
      at += cut.consumed;
      return cut.lineFeeds ? EqualsWhenUpperCased(FieldText(cut), upper)
                           : EqualsWhenUpperCased(cut.text, upper);
    }
    if (!looked || nextComma < start) nextComma = NextByte(rest, start, textEnd, ',');
    if (!looked || nextCr < start) nextCr = NextByte(rest, start, textEnd, kCr);
    looked = true;
    const std::size_t end = std::min(nextComma, nextCr);
    at = end + (end < rest.size() && rest[end] == ',' ? 1 : LineEndAt(rest, end));
    // Dropping line feeds only shortens a field, so a shorter one never
    // matches and only a field of the header's length or more is looked at.
    const std::string_view text = rest.substr(start, end - start);
    if (text.size() < upper.size()) return false;
    return text.find(kLf) == std::string_view::npos
               ? EqualsWhenUpperCased(text, upper)
               : EqualsWhenUpperCased(FieldText({text, true, 0}), upper);
  });
}

void WriteLine(FileNumber file, std::string_view text) {
  WriteBytes(file, text);
  WriteBytes(file, "\r\n");
}

}  // namespace velmor
