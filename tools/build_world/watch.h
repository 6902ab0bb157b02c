#pragma once
// Watching a world's sources: the builder's --watch. Linux tells of every
// file written, made, renamed or removed beneath the sources (inotify); once
// an editor's save has settled, `rebuild` runs. Nothing is looked at while
// nothing changes. It ends on SIGINT or SIGTERM.

#include <filesystem>
#include <functional>

namespace velmor::tools {

void WatchSources(const std::filesystem::path& sourceDir, const std::function<void()>& rebuild);

}  // namespace velmor::tools
