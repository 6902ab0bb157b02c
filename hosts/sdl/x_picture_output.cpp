#include "hosts/sdl/x_picture_output.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#endif

namespace velmor::sdl {
namespace {

// About a megabyte: a band of 91 rows at 2880 pixels across, so a whole
// picture at 3840x2160 takes 24 requests.
constexpr int kBandPixels = 256 * 1024;

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The X library's calls (and its shared-memory extension's, when there),
// from the copies SDL has loaded for its window: asking them for these
// links the program to nothing more.
class XCalls {
 public:
  XCalls()
      : library_(dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)),
        extensions_(dlopen("libXext.so.6", RTLD_NOW | RTLD_NOLOAD)) {}
  ~XCalls() {
    if (library_ != nullptr) dlclose(library_);
    if (extensions_ != nullptr) dlclose(extensions_);
  }
  XCalls(const XCalls&) = delete;
  XCalls& operator=(const XCalls&) = delete;

  bool Loaded() {
    return library_ != nullptr && Find(library_, getWindowAttributes, "XGetWindowAttributes") &&
           Find(library_, createImage, "XCreateImage") && Find(library_, putImage, "XPutImage") &&
           Find(library_, createGc, "XCreateGC") &&
           Find(library_, setForeground, "XSetForeground") &&
           Find(library_, fillRectangle, "XFillRectangle") && Find(library_, freeGc, "XFreeGC") &&
           Find(library_, flush, "XFlush") && Find(library_, sync, "XSync") &&
           Find(library_, setErrorHandler, "XSetErrorHandler");
  }
  bool SharedMemoryLoaded() {
    return extensions_ != nullptr && Find(extensions_, shmQuery, "XShmQueryExtension") &&
           Find(extensions_, shmAttach, "XShmAttach") &&
           Find(extensions_, shmDetach, "XShmDetach") &&
           Find(extensions_, shmCreateImage, "XShmCreateImage") &&
           Find(extensions_, shmPutImage, "XShmPutImage");
  }

  decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
  decltype(&XCreateImage) createImage = nullptr;
  decltype(&XPutImage) putImage = nullptr;
  decltype(&XCreateGC) createGc = nullptr;
  decltype(&XSetForeground) setForeground = nullptr;
  decltype(&XFillRectangle) fillRectangle = nullptr;
  decltype(&XFreeGC) freeGc = nullptr;
  decltype(&XFlush) flush = nullptr;
  decltype(&XSync) sync = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
  decltype(&XShmQueryExtension) shmQuery = nullptr;
  decltype(&XShmAttach) shmAttach = nullptr;
  decltype(&XShmDetach) shmDetach = nullptr;
  decltype(&XShmCreateImage) shmCreateImage = nullptr;
  decltype(&XShmPutImage) shmPutImage = nullptr;

 private:
  template <typename Call>
  static bool Find(void* library, Call& call, const char* name) {
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
  }

  void* library_;
  void* extensions_;
};

// Set while a segment is being attached: a server that cannot reach the
// program's memory (over a network) refuses it.
bool attachRefused = false;

int NoteRefusal(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

// The shift of a channel's mask when it is one whole byte, else -1.
int ByteShift(unsigned long mask) {
  if (mask == 0) return -1;
  const int shift = std::countr_zero(mask);
  if (shift % 8 != 0 || (mask >> shift) != 0xff || shift > 24) return -1;
  return shift;
}

}  // namespace

struct XPictureOutput::X {
  XCalls call;
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  unsigned depth = 0;
  GC gc = nullptr;
  int redShift = 0;
  int greenShift = 0;
  int blueShift = 0;
  // The band in memory shared with the X server, which then reads it
  // straight from there; none where the server cannot.
  XShmSegmentInfo segment{};
  bool shared = false;

  // A shared segment of `bytes`, attached by the server.
  void ShareBand(std::size_t bytes) {
    if (!call.SharedMemoryLoaded() || call.shmQuery(display) == False) return;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) return;
    void* memory = shmat(segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(segment.shmid, IPC_RMID, nullptr);
      return;
    }
    segment.shmaddr = static_cast<char*>(memory);
    segment.readOnly = False;
    call.sync(display, False);
    attachRefused = false;
    const XErrorHandler before = call.setErrorHandler(NoteRefusal);
    const bool attached = call.shmAttach(display, &segment) != False;
    call.sync(display, False);
    call.setErrorHandler(before);
    // Gone as soon as both sides have let go of it, however the program ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached || attachRefused) {
      shmdt(segment.shmaddr);
      return;
    }
    shared = true;
  }
  ~X() {
    if (!shared) return;
    call.shmDetach(display, &segment);
    call.sync(display, False);
    shmdt(segment.shmaddr);
  }
};

std::unique_ptr<XPictureOutput> XPictureOutput::ForWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto x = std::make_unique<X>();
  if (!x->call.Loaded()) return nullptr;
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (x->call.getWindowAttributes(x->display, x->window, &attributes) == 0) return nullptr;
  x->visual = attributes.visual;
  x->depth = static_cast<unsigned>(attributes.depth);
  // SDL picks a DirectColor visual where there is one (for its gamma
  // ramps) and gives it a straight colour map: its pixels are then those of
  // TrueColor, as SDL's own frame buffer writes them.
  if (x->visual == nullptr ||
      (x->visual->c_class != TrueColor && x->visual->c_class != DirectColor)) {
    return nullptr;
  }
  x->redShift = ByteShift(x->visual->red_mask);
  x->greenShift = ByteShift(x->visual->green_mask);
  x->blueShift = ByteShift(x->visual->blue_mask);
  if (x->redShift < 0 || x->greenShift < 0 || x->blueShift < 0) return nullptr;
  // The server's pixels of this depth must be 32 bits, as the band's are.
  XImage* probe =
      x->call.createImage(x->display, x->visual, x->depth, ZPixmap, 0, nullptr, 1, 1, 32, 0);
  if (probe == nullptr) return nullptr;
  const bool wholeWords = probe->bits_per_pixel == 32;
  XDestroyImage(probe);
  if (!wholeWords) return nullptr;
  x->gc = x->call.createGc(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  x->call.setForeground(x->display, x->gc, 0);
  x->ShareBand(kBandPixels * sizeof(std::uint32_t));
  return std::unique_ptr<XPictureOutput>(new XPictureOutput(std::move(x)));
}

XPictureOutput::XPictureOutput(std::unique_ptr<X> x) : x_(std::move(x)) {}

XPictureOutput::~XPictureOutput() {
  if (x_ && x_->gc != nullptr) x_->call.freeGc(x_->display, x_->gc);
}

std::uint32_t XPictureOutput::Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
  return (std::uint32_t{red} << x_->redShift) | (std::uint32_t{green} << x_->greenShift) |
         (std::uint32_t{blue} << x_->blueShift);
}

void XPictureOutput::PutBand(int x, int y, int width, int rows) {
  if (SharedBand(width)) {
    XImage* image = x_->call.shmCreateImage(
        x_->display, x_->visual, x_->depth, ZPixmap, x_->segment.shmaddr, &x_->segment,
        static_cast<unsigned>(width), static_cast<unsigned>(rows));
    if (image == nullptr) return;
    x_->call.shmPutImage(x_->display, x_->window, x_->gc, image, 0, 0, x, y,
                         static_cast<unsigned>(width), static_cast<unsigned>(rows), False);
    // The next band is drawn into the same memory once the server has
    // read this one.
    x_->call.sync(x_->display, False);
    image->data = nullptr;  // the segment's, not the image's to free
    XDestroyImage(image);
    return;
  }
  XImage* image = x_->call.createImage(
      x_->display, x_->visual, x_->depth, ZPixmap, 0, reinterpret_cast<char*>(band_.data()),
      static_cast<unsigned>(width), static_cast<unsigned>(rows), 32, Pitch(width));
  if (image == nullptr) return;
  // The band holds this machine's own words; Xlib turns them round for a
  // server of the other byte order.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  x_->call.putImage(x_->display, x_->window, x_->gc, image, 0, 0, x, y,
                    static_cast<unsigned>(width), static_cast<unsigned>(rows));
  image->data = nullptr;  // the band's, not the image's to free
  XDestroyImage(image);
}

void XPictureOutput::Clear(int width, int height) {
  x_->call.fillRectangle(x_->display, x_->window, x_->gc, 0, 0, static_cast<unsigned>(width),
                         static_cast<unsigned>(height));
}

void XPictureOutput::Flush() { x_->call.flush(x_->display); }

bool XPictureOutput::SharedBand(int width) const { return x_->shared && width <= kBandPixels; }

#else

struct XPictureOutput::X {};

std::unique_ptr<XPictureOutput> XPictureOutput::ForWindow(SDL_Window*) { return nullptr; }
XPictureOutput::XPictureOutput(std::unique_ptr<X> x) : x_(std::move(x)) {}
XPictureOutput::~XPictureOutput() = default;
std::uint32_t XPictureOutput::Pixel(std::uint8_t, std::uint8_t, std::uint8_t) const { return 0; }
void XPictureOutput::PutBand(int, int, int, int) {}
void XPictureOutput::Clear(int, int) {}
void XPictureOutput::Flush() {}
bool XPictureOutput::SharedBand(int) const { return false; }

#endif

int XPictureOutput::BandRows(int width) const { return std::max(1, kBandPixels / width); }

std::uint8_t* XPictureOutput::Band(int width) {
  if (SharedBand(width)) return reinterpret_cast<std::uint8_t*>(x_->segment.shmaddr);
  band_.resize(static_cast<std::size_t>(BandRows(width)) * static_cast<std::size_t>(width));
  return reinterpret_cast<std::uint8_t*>(band_.data());
}

}  // namespace velmor::sdl
