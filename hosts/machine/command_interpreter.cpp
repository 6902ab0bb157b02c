// The host's own small command interpreter. It never calls a system shell:
// it knows cd, dir and starting a program from the current directory, and
// answers anything else with "Bad command or file name".

#include "game/host/host.h"
#include "hosts/machine/commands.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/machine_state.h"
#include "hosts/machine/program_service.h"

namespace velmor {
namespace {

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The rest of the line when it starts with the built-in command `verb`;
// as in DOS the name may run straight into its argument ("cd..",
// "cd\velmor", "dir/b").
std::optional<std::string_view> AfterVerb(std::string_view line, std::string_view verb) {
  if (line.size() < verb.size() || !machine::SameDosName(line.substr(0, verb.size()), verb)) {
    return std::nullopt;
  }
  const std::string_view rest = line.substr(verb.size());
  if (!rest.empty() && std::string_view(" \t\\/.>").find(rest.front()) == std::string_view::npos) {
    return std::nullopt;
  }
  return rest;
}

}  // namespace

void RunCommand(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty()) return;
  if (auto argument = AfterVerb(line, "cd")) return machine::ChangeDirectory(*argument);
  if (auto argument = AfterVerb(line, "chdir")) return machine::ChangeDirectory(*argument);
  if (auto arguments = AfterVerb(line, "dir")) return machine::ListDirectory(*arguments);
  if (machine::StartProgram(line)) return;
  machine::PrintLine("Bad command or file name");
}

}  // namespace velmor

namespace velmor::machine {

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    const std::size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    if (at > start) words.emplace_back(line.substr(start, at - start));
  }
  return words;
}

void PrintLine(std::string_view text) { PrintText(text, true); }

void ChangeDirectory(std::string_view argument) {
  argument = TrimBlanks(argument);
  MachineRecord& record = Machine();
  try {
    // "cd" alone, or with a bare drive, shows where drive C: stands.
    const DosPath path = argument.empty() ? DosPath{} : ParseDosPath(argument);
    if (!path.absolute && (path.parts.empty() || path.parts == std::vector<std::string>{""})) {
      std::string shown = "C:\\";
      for (std::size_t i = 0; i < record.currentFolder.size(); ++i) {
        if (i > 0) shown += '\\';
        shown += DosUpper(record.currentFolder[i]);
      }
      PrintLine(shown);
      return;
    }
    record.currentFolder =
        WalkFolders(path.absolute ? std::vector<std::string>{} : record.currentFolder, path.parts);
  } catch (const HostError&) {
    PrintLine("Invalid directory");
  }
}

}  // namespace velmor::machine
