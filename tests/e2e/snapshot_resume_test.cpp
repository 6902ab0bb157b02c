// A run cut in two by a snapshot goes on exactly as the run that was never
// cut: keys A then save=S, and in a separate run load=S then keys B, end in
// the same state dump and the same screen shot as one run of A then B.
// The keys come from the walkthrough (portals, every sign, the menus, the
// axe and both cuts), from the walkthrough with the clock moving between
// keys (so that encounters fire and fights take some of the keys), and
// from random keys; each case cuts its keys at points drawn from its seed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/bundled_world.h"
#include "tests/support/case_name.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace velmor::test {
namespace {

namespace fs = std::filesystem;

const fs::path kWalkthrough = fs::path(__FILE__).parent_path() / "walkthrough.keys";

std::string ReadWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The walkthrough's keys, without its comments and shot= tokens.
std::vector<std::string> WalkthroughKeys() {
  std::vector<std::string> keys;
  std::istringstream lines(ReadWhole(kWalkthrough));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream tokens(line.substr(0, line.find('#')));
    for (std::string token; tokens >> token;) {
      if (!token.starts_with("shot=")) keys.push_back(token);
    }
  }
  return keys;
}

enum class Keys { Walkthrough, WalkthroughWithFights, Random };

struct ResumeCase {
  const char* name;
  Keys keys;
  unsigned seed;
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::string> KeysOf(const ResumeCase& c, std::mt19937& random) {
  std::vector<std::string> keys;
  if (c.keys == Keys::Random) {
    // Every key the game knows but Escape, which would end it; the clock
    // moves now and then so that encounters fall due.
    static const char* const kTokens[] = {"up", "down",  "left", "right", "enter",
                                          "m",  "space", "x",    "wait=3"};
    std::uniform_int_distribution<int> pick(0, std::size(kTokens) - 1);
    for (int k = 0; k < 300; ++k) keys.push_back(kTokens[pick(random)]);
    return keys;
  }
  for (const std::string& key : WalkthroughKeys()) {
    if (c.keys == Keys::WalkthroughWithFights && keys.size() % 4 == 0) keys.push_back("wait=2.5");
    keys.push_back(key);
  }
  return keys;
}

struct Ending {
  std::string dump;
  std::string screen;
  std::string err;
};

// One headless run on a fresh copy of the bundled world, started in `folder`.
Ending PlayOnCopy(const fs::path& folder, const std::vector<std::string>& keys) {
  const BundledWorldCopy world;
  fs::create_directories(folder);
  std::string script;
  for (const std::string& key : keys) script += key + "\n";
  std::ofstream(folder / "keys.txt") << script;  // for a look after a failure
  const fs::path dump = folder / "dump.json";
  const fs::path screen = folder / "screen.png";
  fs::remove(dump);
  fs::remove(screen);
  const RunResult run =
      RunProgram({"--headless", "--keys", "-", "--drive-c", world.Drive().string(), "--dump-state",
                  dump.string(), "--screenshot", screen.string()},
                 script, folder);
  EXPECT_EQ(run.exitStatus, 0) << run.Describe();
  return {ReadWhole(dump), ReadWhole(screen), run.err};
}

class SnapshotResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(SnapshotResume, ARunCutByASnapshotEndsAsTheWholeRun) {
  const ResumeCase& c = GetParam();
  std::mt19937 random(c.seed);
  const std::vector<std::string> keys = KeysOf(c, random);
  // Kept when the test fails: the keys and the snapshots are in it.
  const TempFolder kept("resume", TempFolder::Keep::OnFailure);
  const fs::path& folder = kept.Path();
  const Ending whole = PlayOnCopy(folder / "whole", keys);
  ASSERT_FALSE(whole.dump.empty());

  std::uniform_int_distribution<std::size_t> cut(1, keys.size() - 1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::size_t drawn = cut(random);
    const fs::path saved = folder / ("cut" + std::to_string(attempt) + ".snapshot");
    // A cut inside a dialogue, a menu or a fight holds the save back to the
    // next exploration wait, which the first half then never reaches: such
    // a cut moves to the nearest later key, or else earlier one, where the
    // save is made.
    std::vector<std::size_t> candidates;
    for (std::size_t s = drawn; s < keys.size(); ++s) candidates.push_back(s);
    for (std::size_t s = drawn - 1; s >= 1; --s) candidates.push_back(s);
    std::size_t split = 0;
    std::string firstErr;
    for (const std::size_t candidate : candidates) {
      std::vector<std::string> first(keys.begin(), keys.begin() + candidate);
      first.push_back("save=" + saved.string());
      firstErr = PlayOnCopy(folder / "first", first).err;
      split = candidate;
      if (fs::exists(saved)) break;
    }
    ASSERT_TRUE(fs::exists(saved)) << "(the keys are in " << folder.string() << ") "
                                   << "no cut could be saved: " << firstErr;
    std::vector<std::string> second = {"load=" + saved.string()};
    second.insert(second.end(), keys.begin() + split, keys.end());
    const Ending resumed = PlayOnCopy(folder / "second", second);
    EXPECT_EQ(resumed.err.find("load="), std::string::npos) << resumed.err;
    EXPECT_TRUE(resumed.dump == whole.dump) << "the state dumps differ, cut after key " << split;
    EXPECT_TRUE(resumed.screen == whole.screen) << "the screens differ, cut after key " << split;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshot, SnapshotResume,
    ::testing::Values(ResumeCase{"walkthrough_1", Keys::Walkthrough, 1},
                      ResumeCase{"walkthrough_2", Keys::Walkthrough, 2},
                      ResumeCase{"walkthrough_with_fights_3", Keys::WalkthroughWithFights, 3},
                      ResumeCase{"walkthrough_with_fights_4", Keys::WalkthroughWithFights, 4},
                      ResumeCase{"random_5", Keys::Random, 5},
                      ResumeCase{"random_6", Keys::Random, 6},
                      ResumeCase{"random_7", Keys::Random, 7}),
    CaseName());

}  // namespace
}  // namespace velmor::test
