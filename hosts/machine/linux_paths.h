#pragma once
// Small wrappers over Linux's path and folder calls.

#include <dirent.h>

#include <memory>
#include <optional>
#include <string>

namespace velmor::machine {

// The path with every link, "." and ".." resolved; nothing when some part
// of it does not exist.
std::optional<std::string> RealPath(const std::string& path);

struct FolderListingCloser {
  void operator()(DIR* listing) const { closedir(listing); }
};
// An open folder listing (opendir), closed when it goes.
using FolderListing = std::unique_ptr<DIR, FolderListingCloser>;

inline FolderListing OpenFolderListing(const std::string& path) {
  return FolderListing(opendir(path.c_str()));
}

}  // namespace velmor::machine
