// velmor-make-icon SPRITE.png SIZE OUT.png: the game's icon, drawn from one of
// its own sprites. The sprite is enlarged by a whole factor with every pixel
// a sharp square (the pixel art stays crisp at every icon size) and centred
// on a transparent square of SIZE pixels; colour 255, the game's
// transparent colour, stays transparent.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "png/indexed_png.h"

namespace {

// An IndexedImage carries no alpha, so this palette index alone marks a see-through pixel.
constexpr std::uint8_t kTransparentIndex = 255;

struct FileCloser {
  // No null check is needed: unique_ptr calls its deleter only for a pointer that is not null.
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Returns size * size RGBA pixels, row by row from the top. A 24x32 sprite at size 100 gets factor
// 100 / 32 = 3, so it is drawn 72x96 with left 14 and top 2.
std::vector<std::uint8_t> DrawIcon(const velmor::png::IndexedImage& sprite, int size) {
  const int longest = std::max(sprite.width, sprite.height);
  const int factor = std::max(1, size / longest);
  const int left = (size - sprite.width * factor) / 2;
  const int top = (size - sprite.height * factor) / 2;
  // All zero means alpha 0, so the margins and every skipped pixel come out transparent.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
  for (int y = 0; y < sprite.height * factor; ++y) {
    for (int x = 0; x < sprite.width * factor; ++x) {
      // Integer division repeats each sprite pixel over a factor by factor block: at factor 3, x 0
      // to 2 read column 0.
      const std::uint8_t index = sprite.pixels[(y / factor) * sprite.width + x / factor];
      if (index == kTransparentIndex || index >= sprite.palette.size()) continue;
      std::uint8_t* out = &rgba[((static_cast<std::size_t>(top + y) * size) + left + x) * 4];
      out[0] = sprite.palette[index][0];
      out[1] = sprite.palette[index][1];
      out[2] = sprite.palette[index][2];
      out[3] = 255;
    }
  }
  return rgba;
}

// Expects the layout DrawIcon returns: size rows of size * 4 bytes with no padding.
void WriteRgbaPng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error(path + ": cannot be written");
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  if (!writer || !info) throw std::runtime_error("libpng cannot start");
  // With no handlers given, libpng prints its message to stderr and jumps back here. Objects with
  // destructors must be made before this point, as a longjmp must not skip one.
  if (setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    throw std::runtime_error(path + ": libpng failed to write it");
  }
  png_init_io(writer, file.get());
  png_set_IHDR(writer, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer, info);
  for (int y = 0; y < size; ++y) {
    png_write_row(writer, &rgba[static_cast<std::size_t>(y) * size * 4]);
  }
  png_write_end(writer, info);
  png_destroy_write_struct(&writer, &info);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: velmor-make-icon SPRITE.png SIZE OUT.png" << std::endl;
    return 2;
  }
  try {
    const velmor::png::IndexedImage sprite = velmor::png::ReadIndexedPng(argv[1]);
    // Text that is not a number gives 0 here, which the range check below refuses.
    const int size = std::atoi(argv[2]);
    // Positive sprite dimensions also keep DrawIcon from dividing by zero.
    if (size < 16 || size > 1024 || sprite.width <= 0 || sprite.height <= 0) {
      std::cerr << "velmor-make-icon: size must be 16..1024 and the sprite not empty" << std::endl;
      return 2;
    }
    WriteRgbaPng(argv[3], size, DrawIcon(sprite, size));
  } catch (const std::exception& error) {
    std::cerr << "velmor-make-icon: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}
