#pragma once
// A fixture world with everything the program names: the story's nine maps,
// all reachable from frst1 through portals, 68 tiles (the story draws tiles
// 1, 53 and 68), every dialogue label, the menu frame, the dialogue box,
// the menu glyphs and the hero's sprites. The world checker finds nothing
// in it; a test changes one file to plant one fault, then calls Write().
//
// Tile n is t<n>.grh, drawn in map rows as the character '!' + n - 1; all
// maps are filled with tile 1. Portals: frst1 has one at row 0, column k
// to the k-th other story map, each of which has one at row 11, column 0
// back to frst1; see kStoryPortals.

#include <string>
#include <vector>

#include "game/story/story_places.h"
#include "tests/support/fixture_world.h"

namespace velmor::test {

inline constexpr int kStoryTiles = 68;

// The story's maps in the order frst1's portals lead to them (frst1 first).
const std::vector<std::string>& StoryMaps();

// portal.dat of the story world, as text with "\n" line ends.
std::string StoryPortals();

// speech.dat with a two-line section for every label the program passes.
std::string StorySpeech();

// The MOVETO directive of portal.dat that stands the hero on the cell next
// to `place` from which he faces it, facing it (1 up, 2 right, 3 down,
// 4 left).
std::string MoveToFacing(const StoryPlace& place, int facing);

// Fills `world` with the story world; the caller may change it and must
// call Write().
void MakeStoryWorld(FixtureWorld& world);

}  // namespace velmor::test
