/*
 * Turns settings text into a PlaySettings value, one line at a time, and gathers messages about
 * what it could not use. LoadPlaySettings reads the file within a size bound and hands the text to
 * ParsePlaySettings, which cuts it into lines, splits each at its first equals sign and passes
 * name and value to Apply. Apply checks a value with the small helpers before it stores anything,
 * so a refused line leaves the settings as they were. Parsing starts from the settings passed in,
 * and later lines overwrite earlier ones.
 */
#include "hosts/run_files/play_settings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

#include "hosts/run_files/pad_walk.h"

namespace velmor::run_files {
namespace {

// Apply's message for a refused scale spells this bound out as 16, so the two change together.
constexpr int kLargestScale = 16;

constexpr std::array<std::string_view, 7> kGameKeys = {"up",    "down", "left",  "right",
                                                       "enter", "menu", "escape"};
constexpr std::array<std::string_view, 4> kDpad = {"dpup", "dpdown", "dpleft", "dpright"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The result is a view into the caller's text and lasts only as long as that text does. The casts
// are needed because isspace is undefined for a negative char other than EOF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<std::string> GameKey(std::string_view name) {
  const std::string lower = Lower(name);
  if (std::find(kGameKeys.begin(), kGameKeys.end(), lower) == kGameKeys.end()) return std::nullopt;
  return lower;
}

std::optional<bool> YesOrNo(std::string_view value) {
  const std::string lower = Lower(value);
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

// The length and digit tests come first so that stoi sees one or two digits and can neither throw
// nor overflow: "3" and "03" give 3, "17" fails the range, and "+3" and "016" never reach stoi.
std::optional<int> Scale(std::string_view value) {
  if (value.empty() || value.size() > 2) return std::nullopt;
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int scale = std::stoi(std::string(value));
  if (scale < 1 || scale > kLargestScale) return std::nullopt;
  return scale;
}

// Applies one `name = value`; the reason when it cannot.
std::optional<std::string> Apply(std::string_view name, std::string_view value,
                                 const SettingsNames& names, PlaySettings& settings) {
  // The name comes in lower case up to and including its first dot, which the plain comparisons
  // below rely on; the value keeps its case and is lowered where case does not count.
  const std::string quotedValue = "\"" + std::string(value) + "\"";
  if (name == "scale") {
    const std::optional<int> scale = Scale(value);
    if (!scale) return "scale takes a whole number from 1 to 16, not " + quotedValue;
    settings.scale = scale;
  } else if (name == "fullscreen") {
    const std::optional<bool> full = YesOrNo(value);
    if (!full) return "fullscreen takes yes or no, not " + quotedValue;
    settings.fullscreen = *full;
  } else if (name == "scaling") {
    const std::optional<Scaling> scaling = ScalingFromName(Lower(value));
    if (!scaling) return "scaling takes sharp or nearest, not " + quotedValue;
    settings.scaling = *scaling;
  } else if (name.starts_with("key.")) {
    const std::string keyName(name.substr(4));
    if (!names.isKey(keyName)) return "no keyboard key is called \"" + keyName + "\"";
    const std::optional<std::string> key = GameKey(value);
    if (!key) return "no game key is called " + quotedValue;
    // A key bound twice keeps its last binding, moved to the end of the list: key.W = up and then
    // key.W = down leave one entry, W giving down.
    std::erase_if(settings.keys, [&](const auto& bound) { return bound.first == keyName; });
    settings.keys.emplace_back(keyName, *key);
  } else if (name.starts_with("pad.")) {
    const std::string buttonName = Lower(name.substr(4));
    if (std::find(kDpad.begin(), kDpad.end(), buttonName) != kDpad.end()) {
      return "the d-pad always walks; " + buttonName + " cannot be bound";
    }
    if (!names.isButton(buttonName)) {
      return "no controller button is called \"" + buttonName + "\"";
    }
    if (Lower(value) == "none") {
      // Overwrites the entry rather than erasing it, so a default binding gives way and the button
      // stays in the map as one that gives nothing.
      settings.pad[buttonName] = "";
    } else {
      const std::optional<std::string> key = GameKey(value);
      if (!key) return "no game key is called " + quotedValue;
      settings.pad[buttonName] = *key;
    }
  } else {
    return "unknown setting \"" + std::string(name) + "\"";
  }
  return std::nullopt;
}

}  // namespace

std::optional<Scaling> ScalingFromName(std::string_view name) {
  if (name == "sharp") return Scaling::Sharp;
  if (name == "nearest") return Scaling::Nearest;
  return std::nullopt;
}

// Also the initialiser of the pad member, so a file's pad lines replace single entries of this map
// and the other defaults stay.
std::map<std::string, std::string> PlaySettings::DefaultPadBindings() {
  std::map<std::string, std::string> bindings;
  for (const PadBinding& binding : kDefaultPadBindings) {
    bindings[std::string(binding.button)] = std::string(binding.gameKey);
  }
  return bindings;
}

PlaySettings ParsePlaySettings(std::string_view text, const SettingsNames& names,
                               std::vector<SettingsProblem>& problems, PlaySettings before) {
  PlaySettings settings = std::move(before);
  int lineNumber = 0;
  int unreported = 0;
  auto problem = [&](std::string what) {
    // The bound counts what the vector already holds, so a caller that passes in a filled one gets
    // fewer new reports.
    if (static_cast<int>(problems.size()) < kReportedProblems) {
      problems.push_back({lineNumber, std::move(what)});
    } else {
      ++unreported;
    }
  };
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Steps past the newline too; a last line without one uses up the text, so the loop ends
    // either way.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.size() > kMaxSettingsLine) {
      problem("longer than " + std::to_string(kMaxSettingsLine) + " characters");
      continue;
    }
    // A comment runs to the end of its line, after a setting too.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem("not a setting of the form name = value");
      continue;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (name.empty() || value.empty()) {
      problem("a setting needs a name and a value");
      continue;
    }
    // Names are matched without regard to case, but for a key's name, which
    // the front end matches itself.
    std::string normalName(name);
    // Without a dot, find gives npos, the largest size_t, and the whole name is lowered; with one,
    // the loop stops there, so "KEY.W" becomes "key.W".
    const std::size_t dot = normalName.find('.');
    for (std::size_t i = 0; i < normalName.size() && i <= dot; ++i) {
      normalName[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(normalName[i])));
    }
    if (std::optional<std::string> why = Apply(normalName, value, names, settings)) {
      problem(std::move(*why));
    }
  }
  // With 25 bad lines and an empty vector at the start, 20 are reported and this entry counts the
  // other 5.
  if (unreported > 0) {
    problems.push_back({0, "and " + std::to_string(unreported) +
                               " more lines that cannot be understood, which change nothing"});
  }
  return settings;
}

PlaySettings LoadPlaySettings(const std::filesystem::path& file, const SettingsNames& names,
                              std::vector<std::string>& messages, const PlaySettings& before) {
  // What stands when the file cannot be read.
  const std::string standing =
      before == PlaySettings{} ? "the default settings are used" : "the settings before it stand";
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return before;
  if (!std::filesystem::is_regular_file(file, error)) {
    messages.push_back(file.string() + ": not a file; " + standing);
    return before;
  }
  // C stdio rather than a file stream: the web page links this reader, and
  // iostreams would weigh a third of its module.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                               std::fclose);
  // One byte past the bound tells a file that is too large.
  std::string text(kMaxSettingsBytes + 1, '\0');
  const std::size_t got = stream ? std::fread(text.data(), 1, text.size(), stream.get()) : 0;
  // The null test comes first because ferror needs an open stream. After a failed fopen the
  // unique_ptr is empty and does not call fclose.
  if (!stream || std::ferror(stream.get()) != 0) {
    messages.push_back(file.string() + ": cannot be read; " + standing);
    return before;
  }
  text.resize(got);
  // 65536 bytes pass and 65537 do not; carriage returns count here, as they are taken out only
  // afterwards.
  if (text.size() > kMaxSettingsBytes) {
    messages.push_back(file.string() + ": larger than " + std::to_string(kMaxSettingsBytes / 1024) +
                       " KiB, which no settings file needs; " + standing);
    return before;
  }
  // A file written on DOS or Windows has CR LF line ends.
  std::erase(text, '\r');
  std::vector<SettingsProblem> problems;
  PlaySettings settings = ParsePlaySettings(text, names, problems, before);
  for (const SettingsProblem& problem : problems) {
    const std::string where = problem.line > 0 ? ":" + std::to_string(problem.line) : "";
    messages.push_back(file.string() + where + ": " + problem.what);
  }
  return settings;
}

}  // namespace velmor::run_files
