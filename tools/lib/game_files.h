#pragma once
// Reading the game's files for a tool the way the game reads them: through
// the game library's own readers (ReadLine, ReadField, ReadFieldNumber) on
// the machine, inside a GameSession. Where a tool needs to say which line a
// field stands on, it reads the file line by line and splits each line into
// fields with the game's ReadField, so a field is what the game would see.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor::tools {

// The lines of a text file as the game's ReadLine gives them, or nothing
// when the file cannot be opened. Must run inside GameSession::Run/Attempt.
std::optional<std::vector<std::string>> ReadGameLines(const std::string& dosName);

// The fields the game's ReadField (or, with `numeric`, the numbers its
// ReadFieldNumber) takes from one line. Uses a scratch file on drive C:.
std::vector<std::string> FieldsOfLine(const std::string& line);
std::vector<double> NumbersOfLine(const std::string& line);

// Whether the game can open the file for reading.
bool GameFileExists(const std::string& dosName);

// The header fields of a .grh image file, read as bytes.
struct ImageFacts {
  bool exists = false;
  std::size_t fileBytes = 0;
  std::size_t payloadLength = 0;
  int width = 0;  // pixels: the width field over 8
  int height = 0;
};
ImageFacts ReadImageFacts(const std::string& dosName);

// The game directory inside a folder given on a tool's command line: the
// folder itself, or its subfolder "velmor" (any letter case) when it is a
// drive. Throws ToolError when neither holds a game directory.
std::filesystem::path FindGameDirectory(const std::filesystem::path& driveOrGameDir);

}  // namespace velmor::tools
