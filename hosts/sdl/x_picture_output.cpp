#include "hosts/sdl/x_picture_output.h"

#include <SDL2/SDL_syswm.h>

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

struct XPictureOutput::X {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int redShift = 0;
  int greenShift = 0;
  int blueShift = 0;
};

namespace {

// The shift of a channel's mask when it is one whole byte, else -1.
int ByteShift(unsigned long mask) {
  if (mask == 0) return -1;
  const int shift = std::countr_zero(mask);
  if (shift % 8 != 0 || (mask >> shift) != 0xff || shift > 24) return -1;
  return shift;
}

}  // namespace

std::unique_ptr<XPictureOutput> XPictureOutput::ForWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto x = std::make_unique<X>();
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x->display, x->window, &attributes) == 0) return nullptr;
  x->visual = attributes.visual;
  x->depth = attributes.depth;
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
  XImage* probe = XCreateImage(x->display, x->visual, static_cast<unsigned>(x->depth), ZPixmap, 0,
                               nullptr, 1, 1, 32, 0);
  if (probe == nullptr) return nullptr;
  const bool wholeWords = probe->bits_per_pixel == 32;
  XDestroyImage(probe);
  if (!wholeWords) return nullptr;
  x->gc = XCreateGC(x->display, x->window, 0, nullptr);
  if (x->gc == nullptr) return nullptr;
  XSetForeground(x->display, x->gc, 0);
  return std::unique_ptr<XPictureOutput>(new XPictureOutput(std::move(x)));
}

XPictureOutput::XPictureOutput(std::unique_ptr<X> x) : x_(std::move(x)) {}

XPictureOutput::~XPictureOutput() {
  if (x_ && x_->gc != nullptr) XFreeGC(x_->display, x_->gc);
}

std::uint32_t XPictureOutput::Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
  return (std::uint32_t{red} << x_->redShift) | (std::uint32_t{green} << x_->greenShift) |
         (std::uint32_t{blue} << x_->blueShift);
}

void XPictureOutput::PutBand(int x, int y, int width, int rows) {
  XImage* image =
      XCreateImage(x_->display, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                   reinterpret_cast<char*>(band_.data()), static_cast<unsigned>(width),
                   static_cast<unsigned>(rows), 32, Pitch(width));
  if (image == nullptr) return;
  // The band holds this machine's own words; Xlib turns them round for a
  // server of the other byte order.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  XPutImage(x_->display, x_->window, x_->gc, image, 0, 0, x, y, static_cast<unsigned>(width),
            static_cast<unsigned>(rows));
  image->data = nullptr;  // the band's, not the image's to free
  XDestroyImage(image);
}

void XPictureOutput::Clear(int width, int height) {
  XFillRectangle(x_->display, x_->window, x_->gc, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height));
}

void XPictureOutput::Flush() { XFlush(x_->display); }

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
