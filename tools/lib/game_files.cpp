#include "tools/lib/game_files.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>

#include "game/graphics/grh_format.h"
#include "game/host/host.h"
#include "game/shell/letter_case.h"
#include "game/shell/text_reading.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

// In the current directory, which for every tool is a copy of the game
// directory on the scratch drive.
constexpr const char* kScratchLine = "vmtool.tmp";

// One line on its own in a scratch file, so the game's field readers take
// its fields exactly as they would inside the whole file.
FileNumber OpenLineAlone(const std::string& line) {
  const FileNumber out = OpenFile(kScratchLine, FileMode::Output);
  WriteLine(out, line);
  CloseFile(out);
  return OpenFile(kScratchLine, FileMode::Input);
}

// What the readers took from a line, kept: the game's readers give the same
// fields for the same bytes, and a world's lines repeat (a map's cells, its
// tile numbers), while every scratch file written costs the disk a new
// file. Only readings that succeeded are kept; a line the readers refuse is
// read again, to raise its error again. Bounded, for a builder that stays.
constexpr std::size_t kMostLinesKept = 4096;

template <typename Value>
const std::vector<Value>& KeptReading(std::map<std::string, std::vector<Value>>& kept,
                                      const std::string& line,
                                      const std::function<std::vector<Value>()>& read) {
  if (const auto found = kept.find(line); found != kept.end()) return found->second;
  std::vector<Value> values = read();
  if (kept.size() >= kMostLinesKept) kept.clear();
  return kept.emplace(line, std::move(values)).first->second;
}

}  // namespace

std::optional<std::vector<std::string>> ReadGameLines(const std::string& dosName) {
  FileNumber file = 0;
  try {
    file = OpenFile(dosName, FileMode::Input);
  } catch (const HostError&) {
    return std::nullopt;
  }
  std::vector<std::string> lines;
  while (!AtEnd(file)) lines.push_back(ReadLine(file));
  CloseFile(file);
  return lines;
}

std::vector<std::string> FieldsOfLine(const std::string& line) {
  static std::map<std::string, std::vector<std::string>> kept;
  return KeptReading<std::string>(kept, line, [&] {
    const FileNumber in = OpenLineAlone(line);
    std::vector<std::string> fields;
    while (!AtEnd(in)) fields.push_back(ReadField(in));
    CloseFile(in);
    return fields;
  });
}

std::vector<double> NumbersOfLine(const std::string& line) {
  static std::map<std::string, std::vector<double>> kept;
  return KeptReading<double>(kept, line, [&] {
    const FileNumber in = OpenLineAlone(line);
    std::vector<double> numbers;
    while (!AtEnd(in)) numbers.push_back(ReadFieldNumber(in));
    CloseFile(in);
    return numbers;
  });
}

bool GameFileExists(const std::string& dosName) {
  try {
    CloseFile(OpenFile(dosName, FileMode::Input));
    return true;
  } catch (const HostError&) {
    return false;
  }
}

ImageFacts ReadImageFacts(const std::string& dosName) {
  ImageFacts facts;
  if (!GameFileExists(dosName)) return facts;
  facts.exists = true;
  const FileNumber file = OpenFile(dosName, FileMode::Binary);
  std::array<std::uint8_t, grh::kFirstPixelAt> start{};
  const std::size_t got = ReadBytesAt(file, 0, start);
  std::array<std::uint8_t, 4096> chunk{};
  std::size_t total = 0;
  for (std::size_t n; (n = ReadBytesAt(file, total, chunk)) > 0;) total += n;
  CloseFile(file);
  facts.fileBytes = total;
  // The fields as far as the file reaches, whatever the payload length says:
  // a finding names the size the file states even where it is cut short.
  if (got >= grh::kHeaderBytes) {
    facts.payloadLength = grh::PayloadLength(std::span(start).first<grh::kHeaderBytes>());
  }
  if (got >= grh::kFirstPixelAt) {
    const grh::BlockSize size = grh::SizeOfBlock(std::span(start).subspan<grh::kHeaderBytes>());
    facts.width = size.width;
    facts.height = size.height;
  }
  return facts;
}

std::filesystem::path FindGameDirectory(const std::filesystem::path& driveOrGameDir) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(driveOrGameDir, error)) {
    throw ToolError(driveOrGameDir.string() + ": no such folder");
  }
  for (const auto& entry : fs::directory_iterator(driveOrGameDir, error)) {
    if (entry.is_directory() && LowerCase(entry.path().filename().string()) == "velmor") {
      return entry.path();
    }
  }
  // The sources look nothing like a game directory to the game, and every
  // finding about them would mislead.
  if (fs::exists(driveOrGameDir / "tiles.txt", error) &&
      !fs::exists(driveOrGameDir / "tiles", error)) {
    throw ToolError(driveOrGameDir.string() +
                    ": a world's sources (tiles.txt, art/, maps/), not a game directory; build "
                    "them with velmor-build-world " +
                    driveOrGameDir.string() + " DRIVE_DIR and give DRIVE_DIR");
  }
  return driveOrGameDir;
}

}  // namespace velmor::tools
