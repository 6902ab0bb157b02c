/*
 * Replaces battle.exe in a written world, either with a script that records each hand-off and
 * gives prepared answers, or with the real battle program, which can also be run alone. The script
 * and the test share only files in the game directory: the constructor writes stand_in.answers,
 * each run raises stand_in.count and saves passtuff.tmp under that number, and the reading methods
 * pick these up after the game has run.
 */
#include "tests/support/stand_in_battle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velmor::test {
namespace {

// Everything it keeps goes beside the game's files in the game directory,
// under names the game never reads.
constexpr const char* kScript = R"(#!/bin/sh
count=$(cat stand_in.count 2>/dev/null || echo 0)
count=$((count + 1))
echo "$count" > stand_in.count
cp passtuff.tmp "stand_in.$count.seen"
answer=$(sed -n "${count}p" stand_in.answers)
if [ -z "$answer" ]; then answer=$(tail -n 1 stand_in.answers); fi
printf '%s\r\n' "$answer" > passback.tmp
)";

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void MakeRunnable(const std::filesystem::path& file) {
  using std::filesystem::perms;
  std::filesystem::permissions(file, perms::owner_exec | perms::group_exec | perms::others_exec,
                               std::filesystem::perm_options::add);
}

}  // namespace

StandInBattle::StandInBattle(const FixtureWorld& world, std::vector<std::string> answers)
    : gameDir_(world.GameDir()) {
  if (!world.Written()) throw std::logic_error("StandInBattle: write the world first");
  // One answer per line, because the script fetches battle n's answer as line n. With {" 12", "7"}
  // battle 1 answers " 12", and battles 2, 3 and later answer "7". An empty line also makes the
  // script fall back to the last answer.
  std::string answerLines;
  for (const std::string& answer : answers) answerLines += answer + "\n";
  WriteWhole(gameDir_ / "stand_in.answers", answerLines);
  WriteWhole(gameDir_ / "battle.exe", kScript);
  MakeRunnable(gameDir_ / "battle.exe");
}

int StandInBattle::Count() const {
  std::ifstream in(gameDir_ / "stand_in.count");
  int count = 0;
  // The script creates the count file on its first run, so a missing file means that no battle was
  // started.
  if (in >> count) return count;
  return 0;
}

std::string StandInBattle::HandOffBytes(int n) const {
  // Throws when battle n never ran, since its copy does not exist then.
  return ReadWhole(gameDir_ / ("stand_in." + std::to_string(n) + ".seen"));
}

std::vector<std::string> StandInBattle::HandOff(int n) const { return DosLines(HandOffBytes(n)); }

// The battle program is built into battle/ at the top of the build tree,
// beside the velmor program.
std::filesystem::path RealBattleProgram() {
  return std::filesystem::path(VELMOR_PROGRAM).parent_path() / "battle" / "battle";
}

void PlaceRealBattle(const FixtureWorld& world) {
  if (!world.Written()) throw std::logic_error("PlaceRealBattle: write the world first");
  // Without overwrite_existing, copy_file would fail when a battle.exe is already there, such as a
  // script placed earlier.
  std::filesystem::copy_file(RealBattleProgram(), world.GameDir() / "battle.exe",
                             std::filesystem::copy_options::overwrite_existing);
  MakeRunnable(world.GameDir() / "battle.exe");
}

BattleRun RunRealBattleIn(const std::filesystem::path& folder,
                          const std::vector<std::string>& environment,
                          const std::vector<std::pair<int, std::filesystem::path>>& openFiles) {
  const std::filesystem::path errFile = folder / "battle.err";
  const std::string program = RealBattleProgram().string();
  const std::string folderText = folder.string();
  const std::string errText = errFile.string();
  std::vector<std::string> openPaths;
  for (const auto& [fd, path] : openFiles) openPaths.push_back(path.string());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the child in the order they are added. The folder change comes first, so a
  // relative path in openFiles is looked up from `folder`.
  posix_spawn_file_actions_addchdir_np(&actions, folderText.c_str());
  posix_spawn_file_actions_addopen(&actions, 2, errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  for (std::size_t i = 0; i < openFiles.size(); ++i) {
    // There is no O_CREAT, so each file must exist beforehand. An entry for descriptor 2 would
    // take the place of battle.err, because it is opened later.
    posix_spawn_file_actions_addopen(&actions, openFiles[i].first, openPaths[i].c_str(), O_RDWR, 0);
  }
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
  // A copy, because envp needs pointers to writable text. Nothing is inherited from the test's own
  // environment: an empty list starts the program with no variables at all.
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // At most one of the two fields is filled from the status: an exit with code 3 gives exitStatus
  // 3 and signal 0, while death by SIGSEGV gives exitStatus -1 and that signal's number.
  BattleRun run;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.err = ReadWhole(errFile);
  std::filesystem::remove(errFile);
  return run;
}

std::vector<std::string> DosLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    // "a\r\n\r\nb" gives "a", "" and "b", and "a\r\n" gives just "a", as nothing follows the last
    // line end. A lone "\n" does not split and stays inside its line.
    const std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace velmor::test
