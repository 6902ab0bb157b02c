#pragma once
// Watching a world's sources: the builder's --watch. The folder is looked at
// a few times a second (a file's size and date); once a change has settled,
// `rebuild` runs. It ends on SIGINT or SIGTERM.

#include <filesystem>
#include <functional>

namespace velmor::tools {

void WatchSources(const std::filesystem::path& sourceDir, const std::function<void()>& rebuild);

}  // namespace velmor::tools
