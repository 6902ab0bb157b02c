// The screen record in a shared memory region: an anonymous memory file
// (memfd) mapped MAP_SHARED, made the first time the screen is asked for.
// A program started through RunCommand is given the file's descriptor and
// maps the same pages, so whatever it draws is this machine's screen.

#include <sys/mman.h>
#include <unistd.h>

#include <new>
#include <type_traits>

#include "hosts/machine/machine_link.h"
#include "hosts/machine/machine_state.h"

namespace velmor::machine {
namespace {

// Another process reads and writes the record through its own mapping: it
// must be plain bytes, with no pointers or owned memory in it.
static_assert(std::is_trivially_copyable_v<ScreenState>);

struct ScreenRegion {
  int fd = -1;
  ScreenState* screen = nullptr;
};

ScreenRegion region;
// Used only when the kernel gives no shared memory; nothing is shared then.
ScreenState privateScreen;

ScreenState* MapRegion(int fd) {
  void* pages = mmap(nullptr, sizeof(ScreenState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<ScreenState*>(pages);
}

}  // namespace

ScreenState& SharedScreen() {
  if (region.screen != nullptr) return *region.screen;
  const int fd = memfd_create("velmor-screen", MFD_CLOEXEC);
  if (fd >= 0 && ftruncate(fd, sizeof(ScreenState)) == 0) {
    if (ScreenState* pages = MapRegion(fd)) {
      region.fd = fd;
      region.screen = new (pages) ScreenState();
      return *region.screen;
    }
  }
  if (fd >= 0) close(fd);
  region.screen = &privateScreen;
  return privateScreen;
}

int SharedScreenFd() {
  SharedScreen();
  return region.fd;
}

bool AdoptParentScreen(int fd) {
  ScreenState* pages = MapRegion(fd);
  if (pages == nullptr) return false;
  // The parent's record, as it stands: not constructed again, not reset.
  if (region.screen != nullptr && region.screen != &privateScreen) {
    munmap(region.screen, sizeof(ScreenState));
  }
  if (region.fd >= 0 && region.fd != fd) close(region.fd);
  region.fd = fd;
  region.screen = pages;
  return true;
}

}  // namespace velmor::machine
