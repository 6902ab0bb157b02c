#include "tools/lib/game_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

#include "game/host/dos_error.h"
#include "game/host/host.h"
#include "hosts/machine/machine.h"
#include "tools/lib/tool_error.h"

namespace velmor::tools {
namespace {

// Tools never type: a procedure that waits for a key has gone wrong.
class NoKeyboard : public machine::Frontend {
 public:
  std::string WaitKey() override { throw machine::KeysExhausted{}; }
  std::string PollKey() override { return ""; }
  double ClockNow() override { return 0.0; }
};

NoKeyboard& Keyboard() {
  static NoKeyboard keyboard;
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
    throw ToolError(folder.string() + ": could not create a scratch folder");
  }
  return folder;
}

}  // namespace

GameSession::GameSession() : drive_(MakeScratchFolder()) {
  machine::StartMachine(machine::MachineConfig{drive_}, Keyboard());
}

GameSession::~GameSession() {
  machine::CloseAllFiles();
  std::error_code ignored;
  std::filesystem::remove_all(drive_, ignored);
}

void GameSession::Put(const std::filesystem::path& hostFile, const std::string& dosName) {
  std::error_code error;
  std::filesystem::copy_file(hostFile, drive_ / dosName,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) throw ToolError(hostFile.string() + ": " + error.message());
}

void GameSession::Run(const std::string& subject, const std::function<void()>& procedures) {
  try {
    procedures();
  } catch (const HostError& failure) {
    throw ToolError(subject + ": " + std::string(ErrorText(failure.error)));
  } catch (const machine::KeysExhausted&) {
    throw ToolError(subject + ": the game waited for a key");
  }
}

std::optional<DosError> GameSession::Attempt(const std::function<void()>& procedures) {
  try {
    procedures();
  } catch (const HostError& failure) {
    machine::CloseAllFiles();
    return failure.error;
  } catch (const machine::KeysExhausted&) {
    throw ToolError("the game waited for a key");
  }
  return std::nullopt;
}

void GameSession::PutGameDirectory(const std::filesystem::path& hostGameDir) {
  namespace fs = std::filesystem;
  const fs::path target = drive_ / "velmor";
  std::error_code error;
  fs::create_directories(target, error);
  if (error) throw ToolError(target.string() + ": " + error.message());
  for (fs::recursive_directory_iterator it(hostGameDir, error), end; !error && it != end;
       it.increment(error)) {
    const fs::path relative = fs::relative(it->path(), hostGameDir, error);
    if (error) break;
    const fs::path copy = target / relative;
    if (it->is_directory()) {
      fs::create_directories(copy, error);
    } else if (it->is_regular_file()) {
      fs::copy_file(it->path(), copy, fs::copy_options::overwrite_existing, error);
      if (!error) fs::last_write_time(copy, fs::last_write_time(it->path()), error);
    }
    if (error) break;
  }
  if (error) throw ToolError(hostGameDir.string() + ": " + error.message());
  Run(hostGameDir.string(), [] { RunCommand("cd c:\\velmor"); });
}

std::vector<std::string> GameSession::FilesIn(const std::string& parent,
                                              const std::string& folder) const {
  namespace fs = std::filesystem;
  auto lower = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& dir : fs::directory_iterator(drive_ / parent, error)) {
    if (!dir.is_directory() || lower(dir.path().filename().string()) != lower(folder)) continue;
    for (const auto& file : fs::directory_iterator(dir.path(), error)) {
      if (file.is_regular_file()) names.push_back(file.path().filename().string());
    }
  }
  return names;
}

}  // namespace velmor::tools
