#pragma once
// Runs the game's own procedures for a tool. A tool that needs to read a
// game file does it the way the game does, by calling the game library on
// the machine, rather than with a reader of its own that could come to
// disagree with the game. The session gives the machine a scratch folder as
// drive C:, copies the files in under DOS names, and has no keyboard.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/host/dos_error.h"

namespace velmor::tools {

class GameSession {
 public:
  // Creates the scratch folder and starts the machine on it: current
  // directory C:\, power-on palette, cleared screen.
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Copies a host file to the root of drive C: as `dosName`.
  void Put(const std::filesystem::path& hostFile, const std::string& dosName);

  // Runs game procedures. A host error report ("File not found", ...) or an
  // attempt to wait for a key becomes a ToolError that names `subject`.
  void Run(const std::string& subject, const std::function<void()>& procedures);

  // Runs game procedures and hands back the host error that stopped them,
  // if any, for tools that report a failure instead of giving up on it.
  std::optional<DosError> Attempt(const std::function<void()>& procedures);

  // Copies a whole game directory to C:\VELMOR, with the files' dates kept
  // (they number the tiles), and makes it the current directory, as the
  // game's start does. The tools then read a copy: the game writes tile.lst
  // into its directory, and a tool leaves the world maker's files alone.
  void PutGameDirectory(const std::filesystem::path& hostGameDir);

  // The names of the files in `folder` (any letter case) inside the host
  // folder `parent` of the drive, as the host spells them.
  std::vector<std::string> FilesIn(const std::string& parent, const std::string& folder) const;

 private:
  std::filesystem::path drive_;
};

}  // namespace velmor::tools
