#pragma once
// What a world says of itself for the tools, in world.txt of its sources
// (copied into the game directory, where the game never reads it): one
// setting a line, "NAME VALUE", blank lines and lines starting with '#'
// skipped. Today there is one:
//
//   story none   the world uses none of the story's maps, so the checker
//                does not ask for them to be reachable
//
// A world without world.txt is taken to tell the story.

#include <filesystem>
#include <string>

namespace velmor::tools {

inline constexpr const char* kWorldFactsFile = "world.txt";

struct WorldFacts {
  bool tellsTheStory = true;
  int unknownLine = 0;  // the first line that is no setting (1-based), 0 when none
};

// What to say of a line that is no setting.
inline constexpr const char* kUnknownWorldFact =
    "not a setting of world.txt; the one there is: story none (or told)";

WorldFacts ParseWorldFacts(const std::string& text);

// world.txt of `folder` (in any letter case), or the defaults when there is
// none. Throws input::PlainFileError when it cannot be read.
WorldFacts ReadWorldFacts(const std::filesystem::path& folder);

}  // namespace velmor::tools
