#pragma once
// The window's picture handed to the X server a band of rows at a time,
// from a buffer of about a megabyte (shared with the X server where it can
// read the program's memory, as SDL's own frame buffer is): where the window is on X and SDL would
// otherwise put its frame buffer on the screen as it is. SDL's window
// surface is the size of the whole window (33 MB full screen at
// 3840x2160, a quarter of it the black bars either side of the picture),
// and nothing in it is needed again once the X server holds the picture;
// the X server keeps the window's pixels itself, and says when it has lost
// some (SDL's exposed event), when the picture is drawn again.

#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace velmor::sdl {

class XPictureOutput {
 public:
  // The output for `window`; nothing when the window is not on X or its
  // pixels are not 32 bits of a byte a channel (SDL's window surface then
  // serves instead).
  static std::unique_ptr<XPictureOutput> ForWindow(SDL_Window* window);
  ~XPictureOutput();
  XPictureOutput(const XPictureOutput&) = delete;
  XPictureOutput& operator=(const XPictureOutput&) = delete;

  // The pixel value of a colour of 8 bits a channel.
  std::uint32_t Pixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;

  // The band's buffer: at least one row of `width` pixels, BandRows(width)
  // of them, `Pitch(width)` bytes apart.
  int BandRows(int width) const;
  static int Pitch(int width) { return width * 4; }
  std::uint8_t* Band(int width);
  // Hands the band's first `rows` rows of `width` pixels to the X server, at
  // (x, y) in the window.
  void PutBand(int x, int y, int width, int rows);
  // Fills the window black.
  void Clear(int width, int height);
  // Sends what was handed over to the X server.
  void Flush();

 private:
  struct X;
  explicit XPictureOutput(std::unique_ptr<X> x);
  // Whether a band of `width` is drawn in memory shared with the X server.
  bool SharedBand(int width) const;
  std::unique_ptr<X> x_;
  // The band where no memory is shared with the X server.
  std::vector<std::uint32_t> band_;
};

}  // namespace velmor::sdl
