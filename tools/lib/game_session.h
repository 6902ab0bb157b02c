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
#include <system_error>
#include <vector>

#include "game/host/dos_error.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {

class GameSession {
 public:
  // Creates the scratch folder and starts the machine on it: current
  // directory C:\, power-on palette, cleared screen.
  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Copies a Linux file to the root of drive C: as `dosName`.
  void Put(const std::filesystem::path& linuxFile, const std::string& dosName);

  // Runs game procedures. A host error report ("File not found", ...) or an
  // attempt to wait for a key becomes a ToolError that names `subject`.
  void Run(const std::string& subject, const std::function<void()>& procedures);

  // Runs game procedures and hands back the host error that stopped them,
  // if any, for tools that report a failure instead of giving up on it.
  std::optional<DosError> Attempt(const std::function<void()>& procedures);

  // Copies the files of a game directory that the game can read (the files
  // it names, the images of tiles and font00, everything in maps; no junk)
  // to C:\VELMOR, with the files' dates kept (they number the tiles), and
  // makes it the current directory, as the game's start does. The tools
  // then read a copy: the game writes tile.lst into its directory, and a
  // tool leaves the world maker's files alone. A symbolic link that leads
  // off the drive (the game directory's parent) is not copied, since the
  // game would not follow it; LinksOffDrive names it. A copy that does not
  // fit in the temporary folder is a ToolError naming that folder.
  void PutGameDirectory(const std::filesystem::path& linuxGameDir);

  // The links PutGameDirectory left out, relative to the game directory
  // ("velmor" when the game directory itself is one).
  const std::vector<std::string>& LinksOffDrive() const { return linksOffDrive_; }

  // The names of the files in `folder` (any letter case) inside the Linux
  // folder `parent` of the drive, as Linux spells them.
  std::vector<std::string> FilesIn(const std::string& parent, const std::string& folder) const;

 private:
  void CopyGameFiles(const std::filesystem::path& source, const std::filesystem::path& drive,
                     const std::filesystem::path& target);

  std::filesystem::path drive_;
  std::vector<std::string> linksOffDrive_;
};

// The ToolError for a temporary folder that cannot hold what a tool puts
// there: it names that folder, not the world.
ToolError ScratchFolderFull(const std::filesystem::path& scratch, const std::error_code& error);

}  // namespace velmor::tools
