/*
 * Turns a snapshot into a fixed 56-byte header followed by a compressed body, and back. The body's
 * fields carry no tags, so each writer and its reader must go through them in the same order.
 * Encoding packs the body first, because the header records both sizes and a checksum. Decoding
 * settles the header's magic, version, lengths, checksum and world before it allocates or inflates
 * the body. It then fills a new Snapshot, so a refusal part way through hands nothing to the
 * caller.
 */
#include "hosts/snapshot/snapshot_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "game/battle/hero_record_file.h"
#include "hosts/machine/drive_scratch_files.h"
#include "hosts/snapshot/byte_stream.h"
#include "hosts/snapshot/game_state_bytes.h"
#include "hosts/snapshot/snapshot_codec.h"
#include "hosts/snapshot/snapshot_error.h"

namespace velmor::snapshot {
namespace {

constexpr std::string_view kMagic = "VLMRSNAP";
// Deflate never shrinks data by more than about 1032 to 1.
constexpr std::size_t kMaxDeflateRatio = 1032;

[[noreturn]] void Damaged(std::string_view why) {
  throw SnapshotError("the snapshot is damaged (" + std::string(why) + ")");
}

void WriteScreen(ByteWriter& out, const machine::ScreenState& screen) {
  // No length goes before the pixels or the palette: ReadScreen takes both sizes from the
  // ScreenState it fills, so changing either one changes the format.
  out.Bytes(screen.pixels);
  for (const auto& entry : screen.palette) out.Bytes(entry);
  out.Unsigned(static_cast<std::uint64_t>(screen.dacIndex), 1);
  out.Unsigned(static_cast<std::uint64_t>(screen.dacComponent), 1);
  out.Unsigned(static_cast<std::uint64_t>(screen.textRow), 1);
  out.Unsigned(static_cast<std::uint64_t>(screen.textColumn), 1);
  out.Unsigned(screen.wrapPending ? 1 : 0, 1);
}

// Only values the machine itself can be in: a restored screen must not set
// the text cursor or the write index where no procedure expects them.
void ReadScreen(ByteReader& in, machine::ScreenState& screen) {
  const auto pixels = in.Bytes(screen.pixels.size());
  std::copy(pixels.begin(), pixels.end(), screen.pixels.begin());
  for (auto& entry : screen.palette) {
    const auto rgb = in.Bytes(3);
    for (std::size_t c = 0; c < 3; ++c) {
      // Palette components have six bits, 0 to 63, though each takes a whole byte here.
      if (rgb[c] > 63) Damaged("a colour component above 63");
      entry[c] = rgb[c];
    }
  }
  screen.dacIndex = static_cast<int>(in.Unsigned(1));
  screen.dacComponent = static_cast<int>(in.Unsigned(1));
  screen.textRow = static_cast<int>(in.Unsigned(1));
  screen.textColumn = static_cast<int>(in.Unsigned(1));
  const std::uint64_t wrap = in.Unsigned(1);
  // The text position counts from 1, so 0 is refused as well. dacIndex needs no test: one byte
  // holds 0 to 255, and the palette has 256 entries.
  if (screen.dacComponent > 2 || screen.textRow < 1 || screen.textRow > 25 ||
      screen.textColumn < 1 || screen.textColumn > 40 || wrap > 1) {
    Damaged("a screen register out of range");
  }
  screen.wrapPending = wrap == 1;
}

void WriteFiles(ByteWriter& out, const std::vector<CarriedFile>& files) {
  out.Unsigned(files.size(), 4);
  for (const CarriedFile& file : files) {
    out.Text(file.name);
    // An absent file is its name and a 0, with no size or date after it, so that a restore can
    // tell it from an empty file, which has a 1 and size 0.
    out.Unsigned(file.bytes ? 1 : 0, 1);
    if (file.bytes) {
      out.Unsigned(file.bytes->size(), 4);
      out.Bytes(*file.bytes);
      out.Unsigned(static_cast<std::uint64_t>(file.date), 8);
    }
  }
}

// Exactly the carried files of the table, in its order: a restore writes
// no file of any other name.
std::vector<CarriedFile> ReadFiles(ByteReader& in) {
  std::vector<CarriedFile> files;
  const std::uint64_t count = in.Unsigned(4);
  auto expected = drive::kScratchFiles.begin();
  for (std::uint64_t i = 0; i < count; ++i) {
    // Skips entries that are not carried, going on from the last match and not from the table's
    // start. With carried A, uncarried B and carried C, the search after A stops at C, so a second
    // A, or B, is refused.
    expected = std::find_if(expected, drive::kScratchFiles.end(),
                            [](const drive::ScratchFile& f) { return f.carried; });
    CarriedFile file;
    file.name = in.Text();
    // The end test comes first, since `expected` may not be dereferenced there. It also bounds
    // `count`: a number larger than the table's carried entries fails here once they are used up.
    if (expected == drive::kScratchFiles.end() || file.name != expected->name)
      Damaged("an unknown file");
    ++expected;
    const std::uint64_t present = in.Unsigned(1);
    if (present > 1) Damaged("a file neither present nor absent");
    if (present == 1) {
      const auto bytes = in.Bytes(in.Unsigned(4));
      file.bytes.emplace(bytes.begin(), bytes.end());
      file.date = static_cast<std::int64_t>(in.Unsigned(8));
      if (file.name == battle::kRecordFile &&
          battle::IsForgedRecord({reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
        Damaged("a hero record the battle program cannot have written");
      }
    }
    files.push_back(std::move(file));
  }
  // The loop catches only extra or misplaced names. A list that stops early, even one with a count
  // of 0, shows by a carried entry still left over.
  if (std::find_if(expected, drive::kScratchFiles.end(), [](const drive::ScratchFile& f) {
        return f.carried;
      }) != drive::kScratchFiles.end()) {
    Damaged("a file is missing");
  }
  return files;
}

}  // namespace

std::vector<std::uint8_t> EncodeSnapshot(const Snapshot& snapshot) {
  ByteWriter body;
  body.Double(snapshot.clock);
  body.Unsigned(snapshot.randomState, 8);
  WriteScreen(body, snapshot.screen);
  WriteGameState(body, snapshot.game);
  WriteFiles(body, snapshot.files);
  const std::vector<std::uint8_t>& plain = body.Out();
  // The same limit DecodeSnapshot applies, so a save is not written only to be refused for its
  // body's size; it also keeps the size within its four-byte field.
  if (plain.size() > kMaxBodyBytes) throw SnapshotError("the game's state is too large to save");

  const std::vector<std::uint8_t> packed = Deflate(plain);

  ByteWriter header;
  header.Bytes({reinterpret_cast<const std::uint8_t*>(kMagic.data()), kMagic.size()});
  header.Unsigned(kFormatVersion, 4);
  header.Bytes(snapshot.world);
  header.Unsigned(plain.size(), 4);
  header.Unsigned(packed.size(), 4);
  // Covers the 52 header bytes written so far and the packed body. The checksum must therefore
  // stay the header's last field, as decoding leaves out exactly the final four bytes.
  const std::uint32_t crc = Crc32(header.Out(), packed);
  header.Unsigned(crc, 4);
  std::vector<std::uint8_t> out = std::move(header.Out());
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

std::unique_ptr<Snapshot> DecodeSnapshot(std::span<const std::uint8_t> bytes,
                                         const WorldDigest& expectedWorld) {
  // Compares only as many bytes as there are: a file cut to "VLMRS" passes here and is reported as
  // truncated, not as something other than a snapshot.
  const std::size_t magicPart = std::min(bytes.size(), kMagic.size());
  if (bytes.empty() || std::memcmp(bytes.data(), kMagic.data(), magicPart) != 0) {
    throw SnapshotError("not a velmor snapshot");
  }
  if (bytes.size() < kHeaderBytes) throw SnapshotError("the snapshot is truncated");
  ByteReader header(bytes.first(kHeaderBytes));
  header.Bytes(kMagic.size());
  const std::uint64_t version = header.Unsigned(4);
  // Tested before the sizes and the checksum, whose places are known only for the format read
  // here.
  if (version > kFormatVersion) {
    throw SnapshotError("the snapshot was made by a newer velmor (format " +
                        std::to_string(version) + "; this one reads format " +
                        std::to_string(kFormatVersion) + ")");
  }
  if (version == 0) Damaged("format 0");
  WorldDigest world{};
  const auto digest = header.Bytes(world.size());
  std::copy(digest.begin(), digest.end(), world.begin());
  const std::uint64_t plainSize = header.Unsigned(4);
  const std::uint64_t packedSize = header.Unsigned(4);
  const auto storedCrc = static_cast<std::uint32_t>(header.Unsigned(4));

  const std::span<const std::uint8_t> packed = bytes.subspan(kHeaderBytes);
  if (packed.size() < packedSize) throw SnapshotError("the snapshot is truncated");
  if (packed.size() > packedSize) Damaged("bytes after its end");
  if (Crc32(bytes.first(kHeaderBytes - 4), packed) != storedCrc) Damaged("its checksum is wrong");
  // Compared after the checksum, so that a damaged digest is reported as damage and not as another
  // world.
  if (world != expectedWorld) throw SnapshotError("the snapshot belongs to another world");
  // Keeps a small file from claiming a huge body before memory is set aside for it: 100 packed
  // bytes may claim at most 100 * 1032 + 64 = 103264.
  if (plainSize > kMaxBodyBytes || plainSize > packedSize * kMaxDeflateRatio + 64) {
    Damaged("an impossible size");
  }

  std::vector<std::uint8_t> plain(plainSize);
  if (!Inflate(packed, plain)) Damaged("its body does not unpack");

  auto snapshot = std::make_unique<Snapshot>();
  snapshot->world = world;
  ByteReader body(plain);
  snapshot->clock = body.Double();
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(snapshot->clock >= 0 && snapshot->clock < 86400)) Damaged("a clock outside the day");
  snapshot->randomState = body.Unsigned(8);
  ReadScreen(body, snapshot->screen);
  ReadGameState(body, snapshot->game);
  snapshot->files = ReadFiles(body);
  if (!body.AtEnd()) Damaged("bytes after its body");
  return snapshot;
}

}  // namespace velmor::snapshot
