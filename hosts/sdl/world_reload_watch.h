#pragma once
// The window's live preview for world makers. With velmor-build-world
// --watch building into the window's drive, every build that lands (its
// mark, hosts/linux/watch/built_world_mark.h, appears beside the game
// directory once all of the build is in place) reloads the world, as F8
// does: the run starts again in the world's files as they are now and goes
// on from the game held at the last exploration wait (window_snapshots.h),
// leaving a dialogue or a menu that was open. A fight is played to its end
// first: the reload comes at the next key wait of the game itself.
//
// The drive's folder is watched by a thread of its own that sleeps in
// poll() on inotify and on a descriptor that ends it; a landed build
// becomes an SDL event, which wakes the window's wait for events.

#include <SDL2/SDL_stdinc.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace velmor::linux_watch {
class FolderWatch;
}

namespace velmor::sdl {

class WorldReloadWatch {
 public:
  // Watches the drive's folder `drive`; where Linux refuses, says so on
  // standard error and watches nothing (F8 still reloads).
  explicit WorldReloadWatch(const std::filesystem::path& drive);
  ~WorldReloadWatch();
  WorldReloadWatch(const WorldReloadWatch&) = delete;
  WorldReloadWatch& operator=(const WorldReloadWatch&) = delete;

  // Whether `eventType` is the event of a landed build.
  bool IsBuildLanded(Uint32 eventType) const;

 private:
  void Watch();

  std::unique_ptr<linux_watch::FolderWatch> watch_;
  int stopFd_ = -1;
  Uint32 eventType_ = 0;
  std::thread thread_;
};

}  // namespace velmor::sdl
