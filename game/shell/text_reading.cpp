#include "game/shell/text_reading.h"

#include "game/shell/number_text.h"

namespace velmor {
namespace {

constexpr int kCr = '\r';
constexpr int kLf = '\n';

// The next character of a text file, with Ctrl-Z standing for the end.
int Peek(FileNumber file) {
  const int c = PeekByte(file);
  return c == kCtrlZ ? -1 : c;
}

// Consumes a line end at the read position: CR LF, or a CR alone.
void ConsumeLineEnd(FileNumber file) {
  ReadByte(file);  // the CR
  if (PeekByte(file) == kLf) ReadByte(file);
}

void SkipBlanks(FileNumber file) {
  while (Peek(file) == ' ') ReadByte(file);
}

void RequireMore(FileNumber file) {
  if (Peek(file) < 0) RaiseError(DosError::InputPastEnd);
}

// Gathers the characters of a line or field in a small buffer and hands
// them to the string in pieces: appending one character at a time cost more
// than the host call that read it. Flush before the text is used.
class TextCollector {
 public:
  explicit TextCollector(std::string& text) : text_(text) {}
  TextCollector(const TextCollector&) = delete;
  TextCollector& operator=(const TextCollector&) = delete;

  void Add(int c) {
    if (used_ == sizeof pending_) Flush();
    pending_[used_++] = static_cast<char>(c);
  }
  void Flush() {
    text_.append(pending_, used_);
    used_ = 0;
  }

 private:
  std::string& text_;
  char pending_[128];
  std::size_t used_ = 0;
};

}  // namespace

bool AtEnd(FileNumber file) { return Peek(file) < 0; }

std::string ReadLine(FileNumber file) {
  // Every byte costs a call into the host, so the end test shares the first
  // peek of the line instead of making its own.
  int c = Peek(file);
  if (c < 0) RaiseError(DosError::InputPastEnd);
  std::string line;
  TextCollector collected(line);
  for (; c >= 0; c = Peek(file)) {
    if (c == kCr) {
      ConsumeLineEnd(file);
      break;
    }
    collected.Add(ReadByte(file));
  }
  collected.Flush();
  return line;
}

std::string ReadField(FileNumber file) {
  RequireMore(file);
  SkipBlanks(file);
  std::string field;
  TextCollector collected(field);
  if (Peek(file) == '"') {
    ReadByte(file);
    for (int c = Peek(file); c >= 0 && c != '"'; c = Peek(file)) {
      ReadByte(file);
      if (c != kLf) collected.Add(c);
    }
    collected.Flush();
    if (Peek(file) == '"') ReadByte(file);
    SkipBlanks(file);
    // A comma or a line end closes the quoted field; anything else starts
    // the next one.
    if (Peek(file) == ',') {
      ReadByte(file);
    } else if (Peek(file) == kCr) {
      ConsumeLineEnd(file);
    }
    return field;
  }
  for (int c = Peek(file); c >= 0; c = Peek(file)) {
    if (c == ',') {
      ReadByte(file);
      break;
    }
    if (c == kCr) {
      ConsumeLineEnd(file);
      break;
    }
    ReadByte(file);
    if (c != kLf) collected.Add(c);
  }
  collected.Flush();
  return field;
}

double ReadFieldNumber(FileNumber file) {
  RequireMore(file);
  SkipBlanks(file);
  std::string field;
  for (int c = Peek(file); c >= 0; c = Peek(file)) {
    if (c == ' ' || c == ',') {
      ReadByte(file);
      break;
    }
    if (c == kCr) {
      ConsumeLineEnd(file);
      break;
    }
    ReadByte(file);
    if (c != kLf) field.push_back(static_cast<char>(c));
  }
  return ParseNumber(field);
}

void WriteLine(FileNumber file, std::string_view text) {
  WriteBytes(file, text);
  WriteBytes(file, "\r\n");
}

}  // namespace velmor
