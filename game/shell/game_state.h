#pragma once
// The one record of everything that outlives a procedure call. It exists once
// for the whole run (`state`), and every procedure reads and changes its
// fields directly.

#include <array>
#include <cstdint>
#include <string>

namespace velmor {

// A table addressed by slot number. Slots run from `first` to `last`; reading
// or writing any other slot stops the program with "Subscript out of range"
// rather than touching memory outside the table.
template <typename T, int first, int last>
struct Table {
  static constexpr int kFirst = first;
  static constexpr int kLast = last;
  std::array<T, last - first + 1> slots{};

  T& operator[](int slot);
  const T& operator[](int slot) const;
};

using Number = float;          // the game's single-precision numbers
using Integer = std::int16_t;  // the game's 16-bit integers

inline constexpr int kMaxTiles = 480;
inline constexpr int kMapRows = 12;
inline constexpr int kMapColumns = 20;
inline constexpr int kTileSide = 16;  // pixels

// One monster of rndbattl.dat as the encounter reads it: four lines, the
// first value kept as the text it was written as.
struct MonsterRecord {
  std::string name;
  std::string code;
  std::string stat1;
  Number stat2 = 0;
};

struct GameState {
  Table<std::string, 1, 100> menuItems;
  Table<std::string, 1, 500> inventory;
  std::string flagUg3;
  std::string flagFrst2;
  std::string flagMud2;
  Table<std::string, 0, kMaxTiles> tileNames;
  Table<Number, 0, kMaxTiles> tileBlocks;
  Table<std::string, 1, 1000> passOverrides;
  Table<std::string, 1, 960> portalSlots;
  Table<std::string, 1, 240> mapCells;
  Table<Integer, 1, 20> heroStats;
  Table<Integer, 1, 20> heroBaseStats;
  Number tileCount = 0;
  std::string currentMap;
  Number heroRow = 0;
  Number heroCol = 0;
  Number facing = 0;
  Number menuChoice = 0;
  Number encounterRate = 0;
  Number monsterKinds = 0;
  Number cellIndex = 0;
  Number lastEncounterCheck = 0;
  Number overrideFound = 0;
  // The monster read last, kept from one encounter to the next: a pick below
  // 1 reads none and hands over the previous monster again (or empty lines
  // and 0 before the first).
  MonsterRecord lastMonster;
};

extern GameState state;

// Puts every field back to its value before start-up: empty texts, zeros.
void ResetGameState();

// The slot a number selects: rounded to the nearest integer, a half going to
// the even neighbour. Values beyond any table give a slot no table has.
int SlotNumber(double value);

[[noreturn]] void SlotOutOfRange();

template <typename T, int first, int last>
T& Table<T, first, last>::operator[](int slot) {
  if (slot < first || slot > last) SlotOutOfRange();
  return slots[static_cast<std::size_t>(slot - first)];
}

template <typename T, int first, int last>
const T& Table<T, first, last>::operator[](int slot) const {
  if (slot < first || slot > last) SlotOutOfRange();
  return slots[static_cast<std::size_t>(slot - first)];
}

}  // namespace velmor
