/*
 * Turns the game state into bytes and back. Writing and reading walk the fields through the same
 * visitor, so they cannot disagree on the order, and overloads of Write and Read choose the form
 * by each field's type. Nothing in the bytes names a field, so a change in the order or types of
 * the fields changes the format.
 */
#include "hosts/snapshot/game_state_bytes.h"

#include <bit>
#include <utility>

namespace velmor::snapshot {
namespace {

// Calls `visit` on every field in declaration order. A field added to
// GameState must be added here too: the binding stops compiling as soon as
// the number of fields changes.
template <typename State, typename Visit>
void ForEachField(State& s, Visit&& visit) {
  // State is deduced as const when writing, so the same binding gives read-only references there
  // and writable ones when reading.
  auto& [f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20,
         f21, f22, f23, f24] = s;
  // The comma operator runs its operands from left to right, which is what fixes the order of the
  // bytes.
  visit(f1), visit(f2), visit(f3), visit(f4), visit(f5), visit(f6), visit(f7), visit(f8);
  visit(f9), visit(f10), visit(f11), visit(f12), visit(f13), visit(f14), visit(f15);
  visit(f16), visit(f17), visit(f18), visit(f19), visit(f20), visit(f21), visit(f22);
  visit(f23), visit(f24);
}

// The same for a monster record held in the state.
template <typename Monster, typename Visit>
void ForEachMonsterField(Monster& m, Visit&& visit) {
  auto& [name, code, stat1, stat2] = m;
  visit(name), visit(code), visit(stat1), visit(stat2);
}

void Write(ByteWriter& out, const std::string& text) { out.Text(text); }
void Write(ByteWriter& out, Number number) {
  out.Unsigned(std::bit_cast<std::uint32_t>(number), 4);
}
void Write(ByteWriter& out, Integer integer) {
  out.Unsigned(static_cast<std::uint16_t>(integer), 2);
}
template <typename T, int first, int last>
void Write(ByteWriter& out, const Table<T, first, last>& table) {
  // The number of slots comes from the table's type and is not stored.
  for (const T& slot : table.slots) Write(out, slot);
}
void Write(ByteWriter& out, const MonsterRecord& monster) {
  ForEachMonsterField(monster, [&](const auto& field) { Write(out, field); });
}

void Read(ByteReader& in, std::string& text) { text = in.Text(); }
void Read(ByteReader& in, Number& number) {
  number = std::bit_cast<Number>(static_cast<std::uint32_t>(in.Unsigned(4)));
}
void Read(ByteReader& in, Integer& integer) {
  integer = static_cast<Integer>(static_cast<std::uint16_t>(in.Unsigned(2)));
}
template <typename T, int first, int last>
void Read(ByteReader& in, Table<T, first, last>& table) {
  for (T& slot : table.slots) Read(in, slot);
}
void Read(ByteReader& in, MonsterRecord& monster) {
  ForEachMonsterField(monster, [&](auto& field) { Read(in, field); });
}

}  // namespace

void WriteGameState(ByteWriter& out, const GameState& gameState) {
  ForEachField(gameState, [&](const auto& field) { Write(out, field); });
}

// Fields are overwritten one by one, so a throw midway leaves the record half filled;
// DecodeSnapshot therefore passes a new Snapshot's record, not the running game's.
void ReadGameState(ByteReader& in, GameState& gameState) {
  ForEachField(gameState, [&](auto& field) { Read(in, field); });
}

}  // namespace velmor::snapshot
