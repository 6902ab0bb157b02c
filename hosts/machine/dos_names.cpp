/*
 * Turns DOS names into entries on the drive, and matches names against wildcard patterns.
 * ParseDosPath checks and splits a name without looking at the disk; WalkFolders then looks its
 * folders up through FindEntry, starting at the root or at Machine().currentFolder, which is only
 * read here. ResolveFile adds the lookup of the last part, while OpenAsSpelled skips the lookups
 * and tries the spelling as given. Failures are raised as DosError, except that OpenAsSpelled
 * returns -1 and leaves the reason in errno.
 */
#include "hosts/machine/dos_names.h"

#include <errno.h>

#include <algorithm>
#include <array>

#include "game/host/dos_error.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

constexpr std::size_t kMaxNameBytes = 1024;
constexpr std::size_t kMaxPartBytes = 255;

bool IsSeparator(char character) { return character == '\\' || character == '/'; }

bool IsAsciiLetter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

bool IsWildcard(char character) { return character == '*' || character == '?'; }

void CheckPart(std::string_view part, bool wildcardsAllowed) {
  if (part.size() > kMaxPartBytes) RaiseError(DosError::BadFileName);
  for (char character : part) {
    // A wildcard is judged by the flag alone, because the table refuses * and ? as well.
    if (IsWildcard(character) ? !wildcardsAllowed : NoDosNameHolds(character)) {
      RaiseError(DosError::BadFileName);
    }
  }
}

bool IsDotPart(std::string_view part) { return part == "." || part == ".."; }

}  // namespace

// Every name the game opens passes each of its characters through this:
// one look in a table made once.
constexpr std::array<bool, 256> kNoDosNameHolds = [] {
  std::array<bool, 256> refused{};
  for (int code = 0; code < 0x20; ++code) refused[static_cast<std::size_t>(code)] = true;
  refused[0x7F] = true;
  for (const char character : std::string_view("\"*+,/:;<=>?[\\]|")) {
    refused[static_cast<unsigned char>(character)] = true;
  }
  return refused;
}();

bool NoDosNameHolds(char character) {
  // char may be signed, so without the cast a byte of 0x80 or above could become a negative index.
  return kNoDosNameHolds[static_cast<unsigned char>(character)];
}

std::optional<char> CharacterNoDosNameHolds(std::string_view linuxName) {
  for (const char character : linuxName) {
    if (NoDosNameHolds(character)) return character;
  }
  return std::nullopt;
}

DosPath ParseDosPath(std::string_view name, Wildcards wildcards) {
  if (name.empty() || name.size() > kMaxNameBytes) RaiseError(DosError::BadFileName);
  if (name.size() >= 2 && name[1] == ':' && IsAsciiLetter(name[0])) {
    // "D:x" ends here with PathNotFound; "1:x" has no drive letter, keeps its colon and is refused
    // by CheckPart as BadFileName.
    if (DosUpper(name[0]) != 'C') RaiseError(DosError::PathNotFound);
    name.remove_prefix(2);
  }
  DosPath path;
  path.absolute = !name.empty() && IsSeparator(name[0]);
  path.parts.reserve(
      static_cast<std::size_t>(std::count_if(name.begin(), name.end(), IsSeparator)) + 1);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    const bool last = end == name.size();
    CheckPart(part, last && wildcards == Wildcards::AllowedInLastPart);
    // Empty parts are dropped except at the end, so parts always holds at least one element and
    // callers may use back(). "\a\\b\" gives "a", "b" and "", and a bare "C:" gives one "".
    if (!part.empty() || last) path.parts.emplace_back(part);
    if (last) break;
    start = end + 1;
  }
  return path;
}

std::vector<std::string> WalkFolders(std::vector<std::string> start,
                                     std::span<const std::string> parts) {
  for (const std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (start.empty()) RaiseError(DosError::PathNotFound);
      start.pop_back();
      continue;
    }
    std::optional<std::string> entry = FindEntry(start, part, EntryKind::Folder);
    if (!entry) RaiseError(DosError::PathNotFound);
    // The name FindEntry returned is kept, not the caller's spelling, so the next lookup starts
    // from the entry's own name.
    start.push_back(std::move(*entry));
  }
  return start;
}

DosPath ParseFileName(std::string_view name) {
  DosPath path = ParseDosPath(name);
  if (path.parts.back().empty()) RaiseError(DosError::BadFileName);
  return path;
}

ResolvedFile ResolveFile(const DosPath& path) {
  const std::vector<std::string>& start =
      path.absolute ? std::vector<std::string>{} : Machine().currentFolder;
  const std::string& leaf = path.parts.back();
  if (IsDotPart(leaf)) {
    // Walked only for its errors: a missing folder raises PathNotFound before the dot name is
    // refused.
    WalkFolders(start, path.parts);
    RaiseError(DosError::PathFileAccessError);
  }
  ResolvedFile resolved;
  resolved.folder =
      WalkFolders(start, std::span<const std::string>(path.parts).first(path.parts.size() - 1));
  std::optional<std::string> entry = FindEntry(resolved.folder, leaf, EntryKind::Any);
  resolved.found = entry.has_value();
  // Filled in either way, so callers must look at found before taking it for an existing entry.
  resolved.name = entry ? *entry : leaf;
  return resolved;
}

int OpenAsSpelled(const DosPath& path, int flags) {
  // Made in the same list every time: the names are a few short strings, so
  // after the first open none of it allocates.
  thread_local std::vector<std::string> names;
  static const std::vector<std::string> kRoot;
  const std::vector<std::string>& start = path.absolute ? kRoot : Machine().currentFolder;
  names.resize(start.size() + path.parts.size());
  std::copy(start.begin(), start.end(), names.begin());
  for (std::size_t i = 0; i < path.parts.size(); ++i) {
    const std::string& part = path.parts[i];
    if (part.empty() || IsDotPart(part)) {
      // ENOENT makes OpenExistingFile fall back to ResolveFile, whose WalkFolders understands "."
      // and "..".
      errno = ENOENT;
      return -1;
    }
    names[start.size() + i] = part;
  }
  return drive::Open(names, flags);
}

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  // Matched as written, the pattern would demand a dot and miss a name such as README.
  if (pattern == "*.*") return true;
  // Greedy matching with one backtrack point: the last '*' seen.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || DosUpper(pattern[p]) == DosUpper(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // The last star takes one more character and matching resumes behind it. For "*ab" and
      // "aab", b fails against the second a, so p returns to 1 and n becomes 1, and "ab" then
      // matches.
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace velmor::machine
