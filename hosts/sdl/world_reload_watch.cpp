/*
 * Tells the window's event loop when a build of the world has landed: a thread sleeps on the
 * drive's folder watch and pushes an SDL event of its own registered type once the mark file
 * changes. The constructor starts the thread last, and the destructor wakes it through an eventfd.
 */
#include "hosts/sdl/world_reload_watch.h"

#include <SDL2/SDL_events.h>
#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <iostream>
#include <system_error>

#include "hosts/linux/watch/built_world_mark.h"
#include "hosts/linux/watch/folder_watch.h"

namespace velmor::sdl {

WorldReloadWatch::WorldReloadWatch(const std::filesystem::path& drive) {
  if (drive.empty()) return;  // a window on no drive of its own (a test's)
  const Uint32 type = SDL_RegisterEvents(1);
  if (type == static_cast<Uint32>(-1)) return;
  try {
    watch_ = std::make_unique<linux_watch::FolderWatch>(drive, false);
  } catch (const std::system_error& refusal) {
    std::cerr << "velmor: a build of the world will not reload it (" << refusal.what()
              << "); F8 does" << std::endl;
    return;
  }
  stopFd_ = eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) {
    watch_.reset();
    return;
  }
  // Set before the thread starts, which reads it without a lock.
  eventType_ = type;
  thread_ = std::thread([this] { Watch(); });
}

WorldReloadWatch::~WorldReloadWatch() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    while (write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    // Joined before stopFd_ is closed, since the thread may still be polling it.
    thread_.join();
  }
  if (stopFd_ >= 0) close(stopFd_);
}

bool WorldReloadWatch::IsBuildLanded(Uint32 eventType) const {
  return eventType_ != 0 && eventType == eventType_;
}

void WorldReloadWatch::Watch() {
  for (;;) {
    std::array<pollfd, 2> waits{{{stopFd_, POLLIN, 0}, {watch_->Descriptor(), POLLIN, 0}}};
    if (poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[0].revents != 0) return;
    bool landed = false;
    // However many files one batch names, it gives at most one event, so a build writing several
    // files does not ask for several reloads at once.
    for (const std::filesystem::path& file : watch_->TakeChanges()) {
      landed = landed || file.filename() == linux_watch::kBuiltWorldMark;
    }
    if (!landed) continue;
    SDL_Event event{};
    event.type = eventType_;
    SDL_PushEvent(&event);
  }
}

}  // namespace velmor::sdl
