#include "tools/lib/game_session.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <system_error>

#include "game/host/dos_error.h"
#include "game/host/host.h"
#include "game/shell/letter_case.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/null_frontend.h"
#include "hosts/machine/run_end.h"
#include "input/plain_file.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

// Tools never type: a procedure that waits for a key has gone wrong, and
// ends the run as a spent key script does. The clock stands at midnight.
machine::NullFrontend& Keyboard() {
  static machine::NullFrontend keyboard = [] {
    machine::NullFrontend frontend;
    frontend.clock = 0.0;
    return frontend;
  }();
  return keyboard;
}

std::filesystem::path MakeScratchFolder() {
  static std::atomic<int> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("velmor-tool-" + std::to_string(::getpid()) + "-" +
                                        std::to_string(ticks) + "-" + std::to_string(counter++));
  std::error_code error;
  if (!std::filesystem::create_directories(folder, error)) {
    throw ToolError(folder.string() + ": could not create a temporary folder (" + error.message() +
                    "); TMPDIR chooses another");
  }
  return folder;
}

// Whether the game can read a file of its directory: the files it names,
// the images of its image folders, and anything in maps (a map's name may
// carry its own extension). Letter case does not count, as on the drive.
bool IsGameFile(const std::filesystem::path& relative) {
  std::vector<std::string> parts;
  for (const auto& part : relative) parts.push_back(LowerCase(part.string()));
  if (parts.empty()) return false;
  if (parts.size() == 1) {
    static const std::set<std::string> kNamed = {
        "boundary.lst", "portal.dat",  "rndbattl.dat", "walk.dat",    "speech.dat",
        "colors.pal",   "menutop.grh", "menumid.grh",  "menubtm.grh", "diagbox.grh"};
    return kNamed.contains(parts[0]);
  }
  if (parts[0] == "maps") return true;
  if (parts[0] == "tiles" || parts[0] == "font00") return parts.back().ends_with(".grh");
  return false;
}

// True when the path, with its links followed, lies off `drive` (or leads
// nowhere), as the game's drive rules would find it.
bool LeavesDrive(const std::filesystem::path& path, const std::filesystem::path& drive) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) return false;  // a broken link: simply missing, as for the game
  const auto [end, rest] = std::mismatch(drive.begin(), drive.end(), real.begin(), real.end());
  return end != drive.end();
}

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// Copies a Linux file into the scratch drive. A failure to read names the
// world's file; a failure to write names the temporary folder, where the
// room or the right is missing.
void CopyInto(const std::filesystem::path& from, const std::filesystem::path& to,
              const std::filesystem::path& scratch) {
  const input::PlainFile source(from);
  const int in = source.Descriptor();
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) throw ScratchFolderFull(scratch, LastError());
  char buffer[65536];
  std::error_code readError;
  std::error_code writeError;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readError = LastError();
    if (got <= 0) break;
    for (ssize_t done = 0; done < got && !writeError;) {
      const ssize_t put = write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno != EINTR) writeError = LastError();
      if (put > 0) done += put;
    }
    if (writeError) break;
  }
  if (close(out) != 0 && !writeError) writeError = LastError();
  if (readError) throw ToolError(from.string() + ": " + readError.message());
  if (writeError) throw ScratchFolderFull(scratch, writeError);
}

}  // namespace

ToolError ScratchFolderFull(const std::filesystem::path& scratch, const std::error_code& error) {
  return ToolError(scratch.string() + ": the temporary folder cannot hold the copy of the world (" +
                   error.message() + "); TMPDIR chooses another");
}

GameSession::GameSession() : drive_(MakeScratchFolder()) {
  machine::StartMachine(machine::MachineConfig{drive_}, Keyboard());
}

GameSession::~GameSession() {
  machine::CloseAllFiles();
  std::error_code ignored;
  std::filesystem::remove_all(drive_, ignored);
}

void GameSession::Put(const std::filesystem::path& linuxFile, const std::string& dosName) {
  std::error_code error;
  CopyInto(linuxFile, drive_ / dosName, drive_);
}

void GameSession::Run(const std::string& subject, const std::function<void()>& procedures) {
  // A tool has no keyboard: a procedure that waits for a key has gone wrong.
  const machine::RunOutcome outcome = machine::RunUntilEnd(procedures);
  if (outcome.end == machine::RunEnd::Keys) {
    throw ToolError(subject + ": the game waited for a key");
  }
  if (outcome.error) throw ToolError(subject + ": " + std::string(ErrorText(*outcome.error)));
}

std::optional<DosError> GameSession::Attempt(const std::function<void()>& procedures) {
  const machine::RunOutcome outcome = machine::RunUntilEnd(procedures);
  if (outcome.end == machine::RunEnd::Keys) throw ToolError("the game waited for a key");
  if (outcome.error) machine::CloseAllFiles();
  return outcome.error;
}

void GameSession::PutGameDirectory(const std::filesystem::path& linuxGameDir) {
  namespace fs = std::filesystem;
  const fs::path target = drive_ / "velmor";
  std::error_code error;
  fs::create_directories(target, error);
  if (error) throw ScratchFolderFull(drive_, error);
  // The game directory stands on a drive: its parent, as far as links go.
  const fs::path source = linuxGameDir.lexically_normal();
  const fs::path drive = fs::weakly_canonical(fs::absolute(source).parent_path(), error);
  if (LeavesDrive(source, drive)) {
    linksOffDrive_.emplace_back("velmor");
  } else {
    CopyGameFiles(source, drive, target);
  }
  Run(linuxGameDir.string(), [] { RunCommand("cd c:\\velmor"); });
}

void GameSession::CopyGameFiles(const std::filesystem::path& source,
                                const std::filesystem::path& drive,
                                const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::recursive_directory_iterator it(source, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(source);
    const fs::path copy = target / relative;
    const bool isLink = it->is_symlink(error);
    if (error) break;
    if (isLink && LeavesDrive(it->path(), drive)) {
      linksOffDrive_.push_back(relative.generic_string());
      continue;
    }
    if (it->is_directory(error)) {
      // A link to a folder is not entered, as before; a folder is made even
      // when empty, since "no folder" and "no file in it" read differently.
      if (!isLink) fs::create_directories(copy, error);
      if (error) throw ScratchFolderFull(drive_, error);
      continue;
    }
    if (!it->is_regular_file(error) || !IsGameFile(relative)) continue;
    CopyInto(it->path(), copy, drive_);
    fs::last_write_time(copy, fs::last_write_time(it->path()), error);
    if (error) throw ScratchFolderFull(drive_, error);
  }
  if (error) throw ToolError(source.string() + ": " + error.message());
}

std::vector<std::string> GameSession::FilesIn(const std::string& parent,
                                              const std::string& folder) const {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& dir : fs::directory_iterator(drive_ / parent, error)) {
    if (!dir.is_directory() || LowerCase(dir.path().filename().string()) != LowerCase(folder))
      continue;
    for (const auto& file : fs::directory_iterator(dir.path(), error)) {
      if (file.is_regular_file()) names.push_back(file.path().filename().string());
    }
  }
  return names;
}

}  // namespace velmor::tools
