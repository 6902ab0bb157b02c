#include "tools/lib/game_session.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

#include "game/host/dos_error.h"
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

}  // namespace velmor::tools
