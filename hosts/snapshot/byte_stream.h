#pragma once
// Little-endian numbers and length-prefixed byte strings, written to and
// read from a snapshot's body. A reader that would run past the end throws
// SnapshotError: a snapshot that ends early is damaged, never read beyond.

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hosts/snapshot/snapshot_error.h"

namespace velmor::snapshot {

class ByteWriter {
 public:
  void Unsigned(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  // A 32-bit length, then the bytes.
  void Text(std::string_view text) {
    Unsigned(text.size(), 4);
    out_.insert(out_.end(), text.begin(), text.end());
  }
  void Double(double value) { Unsigned(std::bit_cast<std::uint64_t>(value), 8); }
  std::vector<std::uint8_t>& Out() { return out_; }

 private:
  std::vector<std::uint8_t> out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> in) : in_(in) {}
  std::uint64_t Unsigned(int bytes) {
    Need(static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{in_[at_++]} << (8 * i);
    return value;
  }
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    Need(count);
    const std::span<const std::uint8_t> bytes = in_.subspan(at_, count);
    at_ += count;
    return bytes;
  }
  std::string Text() {
    const std::span<const std::uint8_t> bytes = Bytes(Unsigned(4));
    return std::string(bytes.begin(), bytes.end());
  }
  double Double() { return std::bit_cast<double>(Unsigned(8)); }
  bool AtEnd() const { return at_ == in_.size(); }

 private:
  void Need(std::size_t count) const {
    if (count > in_.size() - at_) throw SnapshotError("the snapshot is damaged (it ends early)");
  }
  std::span<const std::uint8_t> in_;
  std::size_t at_ = 0;
};

}  // namespace velmor::snapshot
