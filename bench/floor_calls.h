#pragma once
// The floor of a step: the plain system calls that reading (and writing) its
// files takes at the least. Each file is opened, read in one call and closed
// again; a written file is created, written in one call and closed; the
// tile listing is opendir/readdir/fstatat/closedir. Nothing is kept between
// runs, the same as in the game.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::bench {

struct FloorCall {
  enum class Kind { Read, Write, List };
  Kind kind = Kind::Read;
  std::string linuxPath;       // the file, or the folder for List
  std::size_t writeBytes = 0;  // for Write
};

using FloorCalls = std::vector<FloorCall>;

// The Linux path of a DOS name relative to the game directory ("tiles\a.grh"),
// each part matched without regard to letter case as the game matches it.
// A file that is not there yet keeps the name as spelled.
std::string LinuxPath(const std::filesystem::path& gameDir, std::string_view dosName);

void AddRead(FloorCalls& calls, const std::filesystem::path& gameDir, std::string_view dosName);

// Carries the calls out. Throws std::runtime_error when one fails, so a
// wrong file list shows instead of measuring a fast failure.
void RunFloor(const FloorCalls& calls);

// How many files the calls open (a listing opens none).
std::size_t FilesOpened(const FloorCalls& calls);

}  // namespace velmor::bench
