#include "hosts/snapshot/world_identity.h"

#include <fcntl.h>
#include <nettle/sha2.h>

#include <algorithm>
#include <system_error>
#include <vector>

#include "game/host/dos_error.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/drive_scratch_files.h"
#include "hosts/snapshot/snapshot_error.h"
#include "output/whole_file.h"

namespace velmor::snapshot {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string relative;  // with '/' between folders
  fs::path path;
  bool link;
};

bool LeftOut(const fs::path& relative) {
  const std::string name = relative.filename().string();
  if (name.starts_with(output::kScratchPrefix)) return true;
  return relative.parent_path().empty() && drive::IsScratchFile(name);
}

std::vector<Entry> WorldEntries(const fs::path& gameDir) {
  std::vector<Entry> entries;
  std::error_code error;
  fs::recursive_directory_iterator walk(gameDir, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    const fs::directory_entry& entry = *walk;
    const fs::path relative = entry.path().lexically_relative(gameDir);
    if (LeftOut(relative)) continue;
    std::error_code kindError;
    if (entry.is_symlink(kindError)) {
      entries.push_back({relative.generic_string(), entry.path(), true});
    } else if (entry.is_regular_file(kindError)) {
      entries.push_back({relative.generic_string(), entry.path(), false});
    }
    // Folders are walked into; pipes and devices are nothing a world holds.
  }
  if (error) throw SnapshotError("cannot read the world's folder " + gameDir.string());
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.relative < b.relative; });
  return entries;
}

std::vector<std::uint8_t> Contents(const Entry& entry) {
  if (entry.link) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path, error).string();
    return {target.begin(), target.end()};
  }
  const int fd = open(entry.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  try {
    if (fd >= 0) return drive::ReadAndClose(fd);
  } catch (const HostError&) {
  }
  throw SnapshotError("cannot read the world's file " + entry.path.string());
}

void AddNumber(sha256_ctx& hash, std::uint64_t value) {
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  sha256_update(&hash, bytes.size(), bytes.data());
}

}  // namespace

WorldDigest DigestOfWorld(const fs::path& gameDir) {
  sha256_ctx hash;
  sha256_init(&hash);
  for (const Entry& entry : WorldEntries(gameDir)) {
    const std::vector<std::uint8_t> bytes = Contents(entry);
    // Lengths first, so that no two different worlds hash the same stream.
    AddNumber(hash, entry.relative.size());
    sha256_update(&hash, entry.relative.size(),
                  reinterpret_cast<const std::uint8_t*>(entry.relative.data()));
    AddNumber(hash, entry.link ? 1 : 0);
    AddNumber(hash, bytes.size());
    sha256_update(&hash, bytes.size(), bytes.data());
  }
  WorldDigest digest{};
  sha256_digest(&hash, digest.size(), digest.data());
  return digest;
}

std::string ShortName(const WorldDigest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (std::size_t i = 0; i < 8; ++i) {
    name += kHex[digest[i] >> 4];
    name += kHex[digest[i] & 15];
  }
  return name;
}

}  // namespace velmor::snapshot
