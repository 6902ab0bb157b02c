/*
 * Plays a key script through the game and records each key handed out, with the map that an arrow
 * key led to. The script's keys are queued in a front end, the game runs on a temporary copy of
 * the drive, and the front end's list becomes the result. The game state is global, so it is reset
 * before the machine starts.
 */
#include "bench/direct_path.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "game/host/dos_error.h"
#include "game/host/keys.h"
#include "game/shell/game_state.h"
#include "game/shell/main_program.h"
#include "hosts/machine/machine.h"
#include "hosts/machine/null_frontend.h"
#include "hosts/machine/run_end.h"
#include "hosts/run_files/key_script.h"

namespace velmor::bench {
namespace {

namespace fs = std::filesystem;

bool IsArrow(const std::string& key) {
  return key == keys::kUp || key == keys::kDown || key == keys::kLeft || key == keys::kRight;
}

// Hands out the script's keys; at each wait after an arrow key the pass of
// that key is over, and the map it left the hero on is noted.
class TracingFrontend : public machine::NullFrontend {
 public:
  std::string WaitKey() override {
    // A step's map is filled in one wait late: for Up then Escape, the first wait adds Up with an
    // empty map, and the second completes it before adding Escape.
    if (!steps.empty() && steps.back().arrow) steps.back().map = state.currentMap;
    std::string key = NullFrontend::WaitKey();
    steps.push_back(PathStep{IsArrow(key), ""});
    return key;
  }
  std::vector<PathStep> steps;
};

struct CopiedDrive {
  fs::path root;
  explicit CopiedDrive(const fs::path& drive) {
    std::string pattern = (fs::temp_directory_path() / "velmor-direct-path-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern names the real folder only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    root = pattern;
    fs::copy(drive, root, fs::copy_options::recursive);
  }
  ~CopiedDrive() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

}  // namespace

std::vector<PathStep> TraceDirectPath(const fs::path& drive, const fs::path& script) {
  std::ifstream in(script);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that cannot be opened also reads as empty text, so both cases end here.
  if (text.empty()) throw std::runtime_error(script.string() + " is missing");
  TracingFrontend frontend;
  for (const run_files::ScriptStep& step : run_files::ParseKeyScript(text).Steps()) {
    if (step.kind == run_files::ScriptStep::Kind::Key) frontend.keys.push_back(step.key);
  }
  // Lives until the function returns or throws, so the folder outlasts the run and its closing of
  // files.
  const CopiedDrive copy(drive);
  ResetGameState();
  machine::StartMachine({copy.root}, frontend);
  const machine::RunOutcome outcome = machine::CloseRunFiles(machine::RunUntilEnd([] { Main(); }));
  if (outcome.error) throw std::runtime_error(std::string(ErrorText(*outcome.error)));
  // The walkthrough ends the game itself, with Escape at the Old Lake.
  if (outcome.end != machine::RunEnd::Program || frontend.steps.empty()) {
    throw std::runtime_error(script.string() + " did not play to its end");
  }
  frontend.steps.pop_back();  // the Escape
  return frontend.steps;
}

}  // namespace velmor::bench
