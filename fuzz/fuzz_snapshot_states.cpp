// Forged snapshots given from outside, put back into a running game: a real
// snapshot of the base world with its fields changed after the checksum
// (what anyone who can write the file can do), either field by field
// (clock, random state, screen registers, the carried files' names, bytes,
// presence and dates) or byte by byte in its unpacked body (the game's
// state record). A load is refused and changes no file of the drive, or is
// taken, and the game then goes on with the input's keys to one of the ends
// a run may have.

#include <fuzzer/FuzzedDataProvider.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_world.h"
#include "fuzz/snapshot_frontend.h"
#include "game/host/keys.h"
#include "game/shell/main_program.h"
#include "hosts/machine/run_end.h"
#include "hosts/snapshot/byte_stream.h"
#include "hosts/snapshot/snapshot_error.h"
#include "hosts/snapshot/snapshot_format.h"

namespace {

using namespace velmor;
namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files a load may change: the carried ones, as the drive has them.
std::map<std::string, std::vector<std::uint8_t>> CarriedOnDrive() {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const char* name : {"tile.lst", "hero.rec"}) {
    const fs::path file = fuzz::Drive() / "velmor" / name;
    if (fs::exists(file)) files[name] = ReadAll(file);
  }
  return files;
}

// A load that is refused ends the run, as a refused resume ends the
// program, and must have changed none of the carried files.
class ForgedLoadFrontend : public fuzz::SnapshotFrontend {
 public:
  std::string WaitExplorationKey() override {
    const auto before = CarriedOnDrive();
    try {
      return SnapshotFrontend::WaitExplorationKey();
    } catch (const snapshot::SnapshotError&) {
      if (CarriedOnDrive() != before) __builtin_trap();
      keys.clear();
      return WaitKey();
    }
  }
};

struct Base {
  snapshot::Snapshot snapshot;
  std::vector<std::uint8_t> body;  // unpacked
};

// The base world saved at its first exploration wait.
const Base& BaseSnapshot() {
  static const Base base = [] {
    fuzz::WriteBaseWorld();
    const fs::path file = fuzz::Drive() / "base.snapshot";
    fuzz::SnapshotFrontend saving;
    saving.saveTo = file;
    saving.saveAtWait = 1;
    fuzz::StartOnDrive(saving);
    machine::RunUntilEnd([] { Main(); });
    machine::CloseRunFiles({});
    const std::vector<std::uint8_t> bytes = ReadAll(file);
    Base made;
    made.snapshot = *snapshot::DecodeSnapshot(bytes, snapshot::CurrentWorld());
    snapshot::ByteReader header(std::span<const std::uint8_t>(bytes).first(snapshot::kHeaderBytes));
    header.Bytes(8 + 4 + made.snapshot.world.size());
    made.body.resize(header.Unsigned(4));
    uLongf size = static_cast<uLongf>(made.body.size());
    uncompress(made.body.data(), &size, bytes.data() + snapshot::kHeaderBytes,
               static_cast<uLong>(bytes.size() - snapshot::kHeaderBytes));
    return made;
  }();
  return base;
}

// A snapshot file around an unpacked body, its checksum right.
std::vector<std::uint8_t> Wrap(const snapshot::WorldDigest& world,
                               const std::vector<std::uint8_t>& body) {
  uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()), 1);
  packed.resize(packedSize);
  snapshot::ByteWriter header;
  header.Bytes({reinterpret_cast<const std::uint8_t*>("VLMRSNAP"), 8});
  header.Unsigned(snapshot::kFormatVersion, 4);
  header.Bytes(world);
  header.Unsigned(body.size(), 4);
  header.Unsigned(packed.size(), 4);
  uLong crc = crc32(0, Z_NULL, 0);
  crc = crc32(crc, header.Out().data(), static_cast<uInt>(header.Out().size()));
  crc = crc32(crc, packed.data(), static_cast<uInt>(packed.size()));
  header.Unsigned(crc, 4);
  std::vector<std::uint8_t> out = header.Out();
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

std::vector<std::uint8_t> ForgeFields(FuzzedDataProvider& input, const Base& base) {
  snapshot::Snapshot forged = base.snapshot;
  forged.clock = input.ConsumeBool() ? input.ConsumeFloatingPointInRange(0.0, 86399.0)
                                     : input.ConsumeFloatingPoint<double>();
  forged.randomState = input.ConsumeIntegral<std::uint64_t>();
  forged.screen.dacIndex = input.ConsumeIntegralInRange(0, 255);
  forged.screen.dacComponent = input.ConsumeIntegralInRange(0, 3);
  forged.screen.textRow = input.ConsumeIntegralInRange(0, 26);
  forged.screen.textColumn = input.ConsumeIntegralInRange(0, 41);
  static constexpr std::string_view kNames[] = {"tile.lst",     "hero.rec", "TILE.LST",
                                                "passback.tmp", "..\\x",    "maps\\frst1.map"};
  forged.files.resize(input.ConsumeIntegralInRange<std::size_t>(0, 3));
  for (snapshot::CarriedFile& file : forged.files) {
    file.name = std::string(kNames[input.ConsumeIntegralInRange<std::size_t>(0, 5)]);
    if (input.ConsumeBool()) {
      const std::string bytes = input.ConsumeRandomLengthString(2048);
      file.bytes.emplace(bytes.begin(), bytes.end());
      file.date = input.ConsumeIntegral<std::int64_t>();
    }
  }
  try {
    return snapshot::EncodeSnapshot(forged);
  } catch (const snapshot::SnapshotError&) {
    return {};
  }
}

std::vector<std::uint8_t> ForgeBytes(FuzzedDataProvider& input, const Base& base) {
  std::vector<std::uint8_t> body = base.body;
  const int patches = input.ConsumeIntegralInRange(0, 16);
  for (int i = 0; i < patches && !body.empty(); ++i) {
    body[input.ConsumeIntegralInRange<std::size_t>(0, body.size() - 1)] =
        input.ConsumeIntegral<std::uint8_t>();
  }
  if (input.ConsumeBool()) body.resize(input.ConsumeIntegralInRange<std::size_t>(0, body.size()));
  return Wrap(base.snapshot.world, body);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Base& base = BaseSnapshot();
  FuzzedDataProvider input(data, size);
  const std::vector<std::uint8_t> forged =
      input.ConsumeBool() ? ForgeFields(input, base) : ForgeBytes(input, base);
  if (forged.empty()) return 0;
  static constexpr std::string_view kKeys[] = {
      keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kEnter, "m", "x", keys::kSpace};
  std::vector<std::string> keys(input.ConsumeIntegralInRange(0, 40));
  for (std::string& key : keys) key = std::string(kKeys[input.ConsumeIntegralInRange(0, 7)]);

  fuzz::WriteBaseWorld();
  const fs::path file = fuzz::Drive() / "forged.snapshot";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(forged.data()),
             static_cast<std::streamsize>(forged.size()));
  ForgedLoadFrontend loading;
  loading.keys.assign(keys.begin(), keys.end());
  loading.loadFrom = file;
  fuzz::StartOnDrive(loading);
  fuzz::RunGuarded([] { Main(); });
  return 0;
}
