#include "hosts/machine/program_names.h"

#include "game/host/dos_error.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {

std::optional<std::string> FindProgramEntry(
    std::string_view word, const std::function<bool(const std::string& entry)>& accepts) {
  if (word.find_first_of("\\/:") != std::string_view::npos) return std::nullopt;
  const std::vector<std::string>& folder = Machine().currentFolder;
  for (const std::string& candidate : ProgramNameCandidates(word)) {
    try {
      ParseFileName(candidate);
      std::optional<std::string> entry = FindEntry(folder, candidate, EntryKind::Any);
      if (entry && accepts(*entry)) return entry;
    } catch (const HostError&) {
      // Not a name that could be a program here: try the next spelling.
    }
  }
  return std::nullopt;
}

}  // namespace velmor::machine
