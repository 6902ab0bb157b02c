/*
 * Reads a world's settings line by line into WorldFacts, stopping at the first line it does not
 * know and keeping the defaults for whatever is not set.
 */
#include "tools/lib/world_facts.h"

#include <sstream>
#include <vector>

#include "input/plain_file.h"
#include "tools/lib/dos_text.h"
#include "tools/lib/folder_entry.h"

namespace velmor::tools {

WorldFacts ParseWorldFacts(const std::string& text) {
  WorldFacts facts;
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t at = 0; at < lines.size() && facts.unknownLine == 0; ++at) {
    std::istringstream words(lines[at]);
    std::string name, value, extra;
    if (!(words >> name) || name[0] == '#') continue;
    words >> value;
    // A missing value leaves `value` empty, so "story" alone is refused, and so is a third word,
    // as in "story none x".
    if (name == "story" && (value == "none" || value == "told") && !(words >> extra)) {
      facts.tellsTheStory = value == "told";
    } else {
      facts.unknownLine = static_cast<int>(at) + 1;
    }
  }
  return facts;
}

WorldFacts ReadWorldFacts(const std::filesystem::path& folder) {
  const auto file = LinuxFileIn(folder, kWorldFactsFile);
  return file ? ParseWorldFacts(input::ReadPlainFile(*file)) : WorldFacts{};
}

}  // namespace velmor::tools
