#pragma once
// The places on the story's maps, each written once: the cells its events
// look at, the obstacles the axe cuts, the axe itself and the passage that
// maze3 opens. A place's cell number and pixel position follow from its row
// and column; the events, item use, overlays, the world checker and the
// tests all take them from here.

#include <array>
#include <string>

#include "game/shell/game_state.h"

namespace velmor {

// The map every run starts on.
inline constexpr const char* kStartMap = "frst1";

struct StoryPlace {
  const char* map;  // as the story spells it
  int row;
  int column;
  std::string GameState::*flag = nullptr;  // the story flag the place turns to "1"
  int tile = 0;                            // drawn over the place, 0 for none
  bool tileWhileSet = false;               // drawn while the flag is "1" (else while it is empty)
  int overrideSlot = 0;                    // first passOverrides slot of the triple it opens
  const char* what = "";                   // how a world maker's report names it
};

constexpr Number CellOf(const StoryPlace& place) {
  return static_cast<Number>(place.row * kMapColumns + place.column);
}
constexpr Number PixelXOf(const StoryPlace& place) {
  return static_cast<Number>(place.column * kTileSide);
}
constexpr Number PixelYOf(const StoryPlace& place) {
  return static_cast<Number>(place.row * kTileSide);
}

inline constexpr StoryPlace kFrst2Obstacle{"frst2", 10,   13, &GameState::flagFrst2,
                                           1,       true, 7,  "the cut obstacle of frst2"};
inline constexpr StoryPlace kMud2Obstacle{"mud2", 5,    13, &GameState::flagMud2,
                                          53,     true, 10, "the cut obstacle of mud2"};
inline constexpr StoryPlace kAxePlace{"ug3", 4,     2, &GameState::flagUg3,
                                      68,    false, 0, "the axe lying in ug3"};
// Visiting maze3 opens this cell of maze1.
inline constexpr StoryPlace kMazePassage{"maze1", 8,     9, nullptr,
                                         0,       false, 4, "the passage of maze1"};
inline constexpr StoryPlace kDeadGuysBook{"maze3", 1,     18, nullptr,
                                          0,       false, 0,  "the dead man's book"};
inline constexpr StoryPlace kAguaSign{"mud1", 9, 2, nullptr, 0, false, 0, "the sign of mud1"};
inline constexpr StoryPlace kLake{"mud3", 5, 15, nullptr, 0, false, 0, "the underground lake"};
inline constexpr std::array<StoryPlace, 4> kHermitSigns = {{
    {"hdt1top", 4, 4, nullptr, 0, false, 0, "the first sign of hdt1top"},
    {"hdt1top", 4, 8, nullptr, 0, false, 0, "the second sign of hdt1top"},
    {"hdt1top", 4, 12, nullptr, 0, false, 0, "the third sign of hdt1top"},
    {"hdt1top", 4, 16, nullptr, 0, false, 0, "the fourth sign of hdt1top"},
}};

// The obstacles the axe cuts.
inline constexpr std::array<StoryPlace, 2> kCuttablePlaces = {kFrst2Obstacle, kMud2Obstacle};

// The places drawn over at the end of every pass, in drawing order.
inline constexpr std::array<StoryPlace, 3> kOverlaidPlaces = {kAxePlace, kFrst2Obstacle,
                                                              kMud2Obstacle};

// Every place, for the tools that check a world for them.
inline constexpr std::array<StoryPlace, 11> kStoryPlaces = {
    kFrst2Obstacle, kMud2Obstacle,   kAxePlace,       kMazePassage,    kDeadGuysBook,  kAguaSign,
    kLake,          kHermitSigns[0], kHermitSigns[1], kHermitSigns[2], kHermitSigns[3]};

}  // namespace velmor
