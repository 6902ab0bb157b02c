#pragma once
// The names a command word may stand for as a program of the current
// directory, tried in this order: the word as written, then the word
// without ".EXE" when it ends so, or with ".exe" added when it does not
// (DOS runs BATTLE and BATTLE.EXE alike). The native machine and the web
// page both start programs by this rule.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/machine/dos_names.h"

namespace velmor::machine {

inline std::vector<std::string> ProgramNameCandidates(std::string_view word) {
  constexpr std::string_view kProgramExtension = ".EXE";
  std::vector<std::string> candidates{std::string(word)};
  if (word.size() > kProgramExtension.size() &&
      SameDosName(word.substr(word.size() - kProgramExtension.size()), kProgramExtension)) {
    candidates.emplace_back(word.substr(0, word.size() - kProgramExtension.size()));
  } else {
    candidates.push_back(std::string(word) + ".exe");
  }
  return candidates;
}

// The entry of the current directory that `word` names as a program: the
// first of its spellings that is a DOS name, names an entry, and whose entry
// `accepts` takes. A word with a folder or a drive in it names none.
std::optional<std::string> FindProgramEntry(
    std::string_view word, const std::function<bool(const std::string& entry)>& accepts);

}  // namespace velmor::machine
