#include "hosts/snapshot/world_identity.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "game/host/dos_error.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/drive_scratch_files.h"
#include "hosts/snapshot/snapshot_codec.h"
#include "hosts/snapshot/snapshot_error.h"
#include "output/whole_file.h"

namespace velmor::snapshot {
namespace {

bool LeftOut(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? relative : relative.substr(slash + 1);
  if (name.starts_with(output::kScratchPrefix)) return true;
  return slash == std::string_view::npos && drive::IsScratchFile(name);
}

std::vector<drive::TreeEntry> WorldEntries(drive::Names gameDir) {
  std::vector<drive::TreeEntry> entries;
  try {
    entries = drive::ListTree(gameDir);
  } catch (const HostError&) {
    throw SnapshotError("cannot read the world's folder " + drive::FolderPath(gameDir));
  }
  std::erase_if(entries, [](const drive::TreeEntry& entry) { return LeftOut(entry.relative); });
  std::sort(
      entries.begin(), entries.end(),
      [](const drive::TreeEntry& a, const drive::TreeEntry& b) { return a.relative < b.relative; });
  return entries;
}

std::vector<std::uint8_t> Contents(drive::Names gameDir, const drive::TreeEntry& entry) {
  try {
    return drive::ReadTreeEntry(gameDir, entry);
  } catch (const HostError&) {
    throw SnapshotError("cannot read the world's file " + drive::FolderPath(gameDir) + "/" +
                        entry.relative);
  }
}

void AddNumber(Sha256& hash, std::uint64_t value) {
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  hash.Add(bytes);
}

std::int64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// A file whose status changed this recently may change again without its
// stamp showing it: a file system keeps times to a tick (a few milliseconds
// on Linux's own, two seconds on FAT), and a write later in the tick of the
// stamp leaves the stamp as it was.
constexpr std::int64_t kSettledAfterNanoseconds = 2'000'000'000;

bool AllSettled(const std::vector<drive::TreeEntry>& entries, std::int64_t listedAt) {
  return std::all_of(entries.begin(), entries.end(), [listedAt](const drive::TreeEntry& entry) {
    return entry.stamp.changedNanoseconds < listedAt - kSettledAfterNanoseconds;
  });
}

// The last digest worked out in this run, with the world's entries and
// their stamps as they were listed before it was read.
struct KnownDigest {
  std::vector<drive::TreeEntry> entries;
  WorldDigest digest{};
};
std::optional<KnownDigest> known;

WorldDigest Digest(drive::Names gameDir, const std::vector<drive::TreeEntry>& entries) {
  Sha256 hash;
  for (const drive::TreeEntry& entry : entries) {
    const std::vector<std::uint8_t> bytes = Contents(gameDir, entry);
    // Lengths first, so that no two different worlds hash the same stream.
    AddNumber(hash, entry.relative.size());
    hash.Add({reinterpret_cast<const std::uint8_t*>(entry.relative.data()), entry.relative.size()});
    AddNumber(hash, entry.link ? 1 : 0);
    AddNumber(hash, bytes.size());
    hash.Add(bytes);
  }
  return hash.Finish();
}

}  // namespace

WorldDigest DigestOfWorld(drive::Names gameDir) {
  const std::int64_t listedAt = NowNanoseconds();
  std::vector<drive::TreeEntry> entries = WorldEntries(gameDir);
  if (known && known->entries == entries) return known->digest;
  const WorldDigest digest = Digest(gameDir, entries);
  // Remembered only when every file is settled: a later change to any of
  // them then shows in its stamp, and the digest is worked out anew.
  if (AllSettled(entries, listedAt)) {
    known = KnownDigest{std::move(entries), digest};
  } else {
    known.reset();
  }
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
