/*
 * Keeps findings in the order they were reported and renders them as text or JSON. File names are
 * normalised to '/' as they come in, and the stored places are too, so ShownPath can compare them
 * as plain strings. Both reports build their paths through ShownPath at the time of the call, so
 * SetPlaces has to run before a report is made, though not before findings are added.
 */
#include "tools/check/findings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velmor::tools {
namespace {

std::string LinuxSeparators(std::string file) {
  std::replace(file.begin(), file.end(), '\\', '/');
  return file;
}

const char* SeverityName(Severity severity) {
  return severity == Severity::Error ? "error" : "warning";
}

std::string Plural(int count, const std::string& word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// Texts of the game's files are bytes of the DOS character set; JSON wants
// UTF-8, so each byte becomes the character with its code.
std::string Utf8(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      // Codes 0x80 to 0xFF take two bytes in UTF-8: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 =
      // 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

}  // namespace

void Findings::Error(const std::string& file, int line, const std::string& message) {
  all_.push_back({Severity::Error, LinuxSeparators(file), line, message});
}

void Findings::Warning(const std::string& file, int line, const std::string& message) {
  all_.push_back({Severity::Warning, LinuxSeparators(file), line, message});
}

void Findings::AppendToMessage(std::size_t index, const std::string& text) {
  // An index past the end throws std::out_of_range.
  all_.at(index).message += text;
}

void Findings::SetPlaces(const std::string& gameDir, const std::string& sources) {
  // Trailing slashes are dropped because ShownPath adds its own: "game//" is kept as "game". A
  // lone "/" stays, since an empty gameDir_ means no prefix at all.
  gameDir_ = LinuxSeparators(gameDir);
  while (gameDir_.size() > 1 && gameDir_.back() == '/') gameDir_.pop_back();
  sources_ = LinuxSeparators(sources);
}

std::string Findings::ShownPath(const Finding& finding) const {
  // rfind from position 0 can match only at the start, which makes this a prefix test. An empty
  // sources_ would match every file, so it is ruled out first.
  if (!sources_.empty() && finding.file.rfind(sources_, 0) == 0) return finding.file;
  if (gameDir_.empty() || gameDir_ == ".") return finding.file;
  return gameDir_ + "/" + finding.file;
}

int Findings::ErrorCount() const {
  return static_cast<int>(std::count_if(
      all_.begin(), all_.end(), [](const Finding& f) { return f.severity == Severity::Error; }));
}

// Counts whatever is not an error, which holds only while Severity has two values.
int Findings::WarningCount() const { return static_cast<int>(all_.size()) - ErrorCount(); }

std::string Findings::AsText() const {
  std::string text;
  for (const Finding& f : all_) {
    text += ShownPath(f);
    if (f.line > 0) text += ":" + std::to_string(f.line);
    text += std::string(": ") + SeverityName(f.severity) + ": " + f.message + "\n";
  }
  text += Plural(ErrorCount(), "error") + ", " + Plural(WarningCount(), "warning") + "\n";
  return text;
}

std::string Findings::AsJson() const {
  nlohmann::json list = nlohmann::json::array();
  for (const Finding& f : all_) {
    // dump throws on strings that are not valid UTF-8, so text that may hold DOS bytes goes
    // through Utf8 first.
    list.push_back({{"severity", SeverityName(f.severity)},
                    {"path", Utf8(ShownPath(f))},
                    {"file", Utf8(f.file)},
                    {"line", f.line > 0 ? nlohmann::json(f.line) : nlohmann::json(nullptr)},
                    {"message", Utf8(f.message)}});
  }
  const nlohmann::json result = {
      {"errors", ErrorCount()}, {"warnings", WarningCount()}, {"findings", list}};
  return result.dump(2) + "\n";
}

}  // namespace velmor::tools
