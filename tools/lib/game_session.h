#pragma once
// Runs the game's own procedures for a tool. A tool that needs to read a
// game file does it the way the game does, by calling the game library on
// the machine, rather than with a reader of its own that could come to
// disagree with the game. The session gives the machine a scratch folder as
// drive C:, copies the files in under DOS names, and has no keyboard.

#include <filesystem>
#include <functional>
#include <string>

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

 private:
  std::filesystem::path drive_;
};

}  // namespace velmor::tools
