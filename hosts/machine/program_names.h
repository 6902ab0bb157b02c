#pragma once
// The names a command word may stand for as a program of the current
// directory, tried in this order: the word as written, then the word
// without ".EXE" when it ends so, or with ".exe" added when it does not
// (DOS runs BATTLE and BATTLE.EXE alike). The native machine and the web
// page both start programs by this rule.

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

}  // namespace velmor::machine
