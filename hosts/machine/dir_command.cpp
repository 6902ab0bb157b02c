// "dir PATTERN [/b] [/od] [> FILE]": the regular files of one folder whose
// names match the pattern (and that a DOS name can name, see dos_names.h), one bare name per line
// as the disk spells it, by name or (/od) by time of last change, oldest first. With or without /b
// the lines are bare names. "> FILE" may stand anywhere on the line; the
// file is written even when nothing matches, as a redirection creates it
// before the listing runs, but not when the listed folder lies off the drive.

#include <algorithm>
#include <optional>
#include <tuple>

#include "game/host/host.h"
#include "hosts/machine/commands.h"
#include "hosts/machine/dos_names.h"
#include "hosts/machine/drive.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

struct DirRequest {
  std::optional<std::string> pattern;
  std::optional<std::string> redirectTo;
  bool byDate = false;
  std::vector<std::string> complaints;  // shown on the screen, not in the file
};

using drive::ListedFile;

// Takes "> FILE" (or ">FILE") out of the arguments.
std::string TakeRedirection(std::string_view arguments, DirRequest& request) {
  const std::size_t arrow = arguments.find('>');
  if (arrow == std::string_view::npos) return std::string(arguments);
  std::size_t start = arrow + 1;
  while (start < arguments.size() && (arguments[start] == ' ' || arguments[start] == '\t')) {
    ++start;
  }
  std::size_t end = start;
  while (end < arguments.size() && arguments[end] != ' ' && arguments[end] != '\t') ++end;
  request.redirectTo = std::string(arguments.substr(start, end - start));
  return std::string(arguments.substr(0, arrow)) + " " + std::string(arguments.substr(end));
}

void TakeSwitches(std::string_view word, DirRequest& request) {
  std::size_t at = 0;
  while (at < word.size()) {
    const std::size_t end = std::min(word.find('/', at + 1), word.size());
    const std::string name = DosUpper(word.substr(at + 1, end - at - 1));
    if (name == "B") {
      // Bare names: the only form this listing has.
    } else if (name == "OD" || name == "O:D") {
      request.byDate = true;
    } else if (name == "ON" || name == "O:N" || name == "O") {
      request.byDate = false;
    } else {
      request.complaints.push_back("Invalid switch - /" +
                                   std::string(word.substr(at + 1, end - at - 1)));
    }
    at = end;
  }
}

DirRequest ParseDirArguments(std::string_view arguments) {
  DirRequest request;
  for (const std::string& word : SplitWords(TakeRedirection(arguments, request))) {
    if (word.front() == '/') {
      TakeSwitches(word, request);
    } else if (!request.pattern) {
      request.pattern = word;
    } else {
      request.complaints.push_back("Too many parameters - " + word);
    }
  }
  return request;
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

// The folder a pattern lists and the pattern for the names in it, or nothing
// when the folder does not exist or the pattern is not a valid name. A last
// part without wildcards that names a folder lists that folder.
std::optional<std::pair<std::vector<std::string>, std::string>> ListedFolder(
    std::string_view pattern) {
  try {
    const DosPath path = ParseDosPath(pattern, Wildcards::AllowedInLastPart);
    std::vector<std::string> folder =
        WalkFolders(path.absolute ? std::vector<std::string>{} : Machine().currentFolder,
                    std::span<const std::string>(path.parts).first(path.parts.size() - 1));
    std::string names = path.parts.back();
    if (names.empty() || names == "." || names == "..") {
      return std::pair{WalkFolders(std::move(folder), std::span(&names, 1)), std::string("*")};
    }
    if (!HasWildcard(names)) {
      if (std::optional<std::string> sub = FindEntry(folder, names, EntryKind::Folder)) {
        folder.push_back(*sub);
        names = "*";
      }
    }
    return std::pair{std::move(folder), std::move(names)};
  } catch (const LinkLeavesDrive&) {
    throw;
  } catch (const HostError&) {
    return std::nullopt;
  }
}

std::vector<ListedFile> MatchingFiles(const std::vector<std::string>& folder,
                                      std::string_view names) {
  std::vector<ListedFile> files = drive::ListFiles(folder);
  // A name no DOS name can hold is no file of the drive's; a comma in it
  // would also split the listing's line in two for the field reader.
  std::erase_if(files, [names](const ListedFile& file) {
    return !MatchesWildcard(names, file.name) || CharacterNoDosNameHolds(file.name);
  });
  return files;
}

// By name the way DOS sorts, letter case ignored, then byte by byte.
bool NameOrder(const ListedFile& a, const ListedFile& b) {
  return std::forward_as_tuple(DosUpper(a.name), a.name) <
         std::forward_as_tuple(DosUpper(b.name), b.name);
}

bool DateOrder(const ListedFile& a, const ListedFile& b) {
  if (a.changedNanoseconds != b.changedNanoseconds) {
    return a.changedNanoseconds < b.changedNanoseconds;
  }
  return NameOrder(a, b);
}

}  // namespace

void ListDirectory(std::string_view arguments) {
  DirRequest request = ParseDirArguments(arguments);
  std::vector<ListedFile> files;
  if (request.complaints.empty()) {
    try {
      if (auto listed = ListedFolder(request.pattern.value_or("*"))) {
        files = MatchingFiles(listed->first, listed->second);
      }
      if (files.empty()) request.complaints.emplace_back("File not found");
    } catch (const LinkLeavesDrive&) {
      // The folder is there but off the drive: nothing to list, and a
      // redirection is refused before it creates its file, so that no empty
      // listing is left for a reader to take for a real one.
      if (request.redirectTo) RaiseError(DosError::PathNotFound);
      request.complaints.emplace_back("Path not found");
    }
  }
  std::sort(files.begin(), files.end(), request.byDate ? DateOrder : NameOrder);

  if (request.redirectTo) {
    std::string text;
    for (const ListedFile& file : files) text += file.name + "\r\n";
    const FileNumber output = OpenFile(*request.redirectTo, FileMode::Output);
    WriteBytes(output, text);
    CloseFile(output);
  } else {
    for (const ListedFile& file : files) PrintLine(file.name);
  }
  for (const std::string& complaint : request.complaints) PrintLine(complaint);
}

}  // namespace velmor::machine
