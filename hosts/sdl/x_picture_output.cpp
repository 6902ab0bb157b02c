#include "hosts/sdl/x_picture_output.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <bit>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace velmor::sdl {
namespace {

// About a megabyte: a band of 91 rows at 2880 pixels across, so a whole
// picture at 3840x2160 takes 24 requests.
constexpr int kBandPixels = 256 * 1024;

}  // namespace

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The X library's calls, from the copy SDL has loaded for its window:
// asking it for them links the program to nothing more.
class XCalls {
 public:
  XCalls() : library_(dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {}
  ~XCalls() {
    if (library_ != nullptr) dlclose(library_);
  }
  XCalls(const XCalls&) = delete;
  XCalls& operator=(const XCalls&) = delete;

  bool Loaded() {
    return library_ != nullptr && Find(getWindowAttributes, "XGetWindowAttributes") &&
           Find(createImage, "XCreateImage") && Find(putImage, "XPutImage") &&
           Find(createGc, "XCreateGC") && Find(setForeground, "XSetForeground") &&
           Find(fillRectangle, "XFillRectangle") && Find(freeGc, "XFreeGC") &&
           Find(flush, "XFlush");
  }

  decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
  decltype(&XCreateImage) createImage = nullptr;
  decltype(&XPutImage) putImage = nullptr;
  decltype(&XCreateGC) createGc = nullptr;
  decltype(&XSetForeground) setForeground = nullptr;
  decltype(&XFillRectangle) fillRectangle = nullptr;
  decltype(&XFreeGC) freeGc = nullptr;
  decltype(&XFlush) flush = nullptr;

 private:
  template <typename Call>
  bool Find(Call& call, const char* name) {
    call = reinterpret_cast<Call>(dlsym(library_, name));
    return call != nullptr;
  }

  void* library_;
};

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

#else

struct XPictureOutput::X {};

std::unique_ptr<XPictureOutput> XPictureOutput::ForWindow(SDL_Window*) { return nullptr; }
XPictureOutput::XPictureOutput(std::unique_ptr<X> x) : x_(std::move(x)) {}
XPictureOutput::~XPictureOutput() = default;
std::uint32_t XPictureOutput::Pixel(std::uint8_t, std::uint8_t, std::uint8_t) const { return 0; }
void XPictureOutput::PutBand(int, int, int, int) {}
void XPictureOutput::Clear(int, int) {}
void XPictureOutput::Flush() {}

#endif

int XPictureOutput::BandRows(int width) const { return std::max(1, kBandPixels / width); }

std::uint8_t* XPictureOutput::Band(int width) {
  band_.resize(static_cast<std::size_t>(BandRows(width)) * static_cast<std::size_t>(width));
  return reinterpret_cast<std::uint8_t*>(band_.data());
}

}  // namespace velmor::sdl
