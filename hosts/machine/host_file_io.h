#pragma once
// Whole host files in and out: the machine reads a file in one go when it is
// opened and writes an Output file in one go when it is closed.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace velmor::machine {

// Files bigger than this are refused with "Out of memory"; the game's files
// are a few kilobytes.
inline constexpr std::size_t kMaxFileBytes = 64u * 1024 * 1024;

// Reads the whole regular file open on `fd` and closes the fd. Raises
// PathFileAccessError for a folder or anything that is not a regular file,
// OutOfMemory past kMaxFileBytes.
std::vector<std::uint8_t> ReadAndClose(int fd);

// Puts `bytes` into `hostPath`, replacing whatever file has that name. The
// bytes go to a new file beside it that is then renamed over the name, so a
// failed write leaves the old file (or none) rather than half a new one.
// Raises the DOS error of the failure (DiskFull for a full disk).
void WriteReplacing(const std::string& hostPath, std::span<const std::uint8_t> bytes);

}  // namespace velmor::machine
