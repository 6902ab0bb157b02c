#include "png/indexed_png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "input/plain_file.h"
#include "output/output_file.h"

namespace velmor::png {
namespace {

using FilePtr = std::unique_ptr<std::FILE, input::PlainFile::CloseStream>;

// libpng reports errors through longjmp; this handler turns its message into
// text we can throw once control is back in C++ frames.
struct ErrorSink {
  std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink != nullptr) sink->message = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

std::string Describe(const std::filesystem::path& path, const std::string& what) {
  return path.string() + ": " + what;
}

// libpng gives up through longjmp. Each of these keeps its setjmp in a frame
// of its own that holds nothing a longjmp could leave half-changed, and says
// with its result whether libpng finished.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    bytes->append(reinterpret_cast<const char*>(data), length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void FlushNothing(png_structp) {}

// libpng's own reader says only "Read Error" of a file that ends early, the
// commonest damage (a download or a copy cut short).
void ReadFromFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, file) == length) return;
  png_error(png, std::ferror(file) != 0 ? "the file cannot be read"
                                        : "the file ends before its picture does: it is cut short");
}

bool WritePng(png_structp png, png_infop info, std::string* bytes, const IndexedImage& image,
              const png_color* colours, int colourCount, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, bytes, AppendToBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, colourCount);
  if (image.physX != 0 && image.physY != 0) {
    png_set_pHYs(png, info, image.physX, image.physY, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colourType = 0;
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_bytep transparency = nullptr;
  int transparencyCount = 0;
  png_uint_32 physX = 0;
  png_uint_32 physY = 0;
};

// Which PNGs a reader takes: only indexed ones, or any kind as 8-bit RGBA.
enum class Accepting { IndexedOnly, AnyKind };

// The header, with the transformations that give 8-bit indices for an
// indexed PNG and, when any kind is accepted, 8-bit RGBA rows for one that
// is not. A PNG that is not indexed is left untransformed when only indexed
// ones are accepted: its reader refuses it by its colour type.
bool ReadPngHeader(png_structp png, png_infop info, std::FILE* file, int signatureBytes,
                   Accepting accepting, PngHeader* header) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, file, ReadFromFile);
  png_set_sig_bytes(png, signatureBytes);
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  header->colourType = png_get_color_type(png, info);
  if (header->colourType == PNG_COLOR_TYPE_PALETTE) {
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_get_PLTE(png, info, &header->colours, &header->colourCount);
    png_color_16p unused = nullptr;
    if (png_get_tRNS(png, info, &header->transparency, &header->transparencyCount, &unused) == 0) {
      header->transparency = nullptr;
      header->transparencyCount = 0;
    }
    int unit = 0;
    png_get_pHYs(png, info, &header->physX, &header->physY, &unit);
  } else if (accepting == Accepting::IndexedOnly) {
    return true;
  } else {
    png_set_expand(png);  // low gray depths to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    if ((header->colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((header->colourType & PNG_COLOR_MASK_ALPHA) == 0 &&
        png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
      png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  return true;
}

bool ReadPngPixels(png_structp png, png_bytep* rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// A PNG file opened for reading: the file, its signature checked, and
// libpng's structures, which go when it goes. Throws PngError when the file
// cannot be opened, is no PNG, or the structures cannot be made.
class OpenPng {
 public:
  explicit OpenPng(const std::filesystem::path& path) : path_(path) {
    try {
      file_ = input::PlainFile(path).ToStream();
    } catch (const input::PlainFileError& error) {
      throw PngError(error.what());
    }
    png_byte signature[kSignatureBytes] = {};
    if (std::fread(signature, 1, sizeof signature, file_.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
      throw PngError(Describe(path, "not a PNG file"));
    }
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink_, OnPngError, OnPngWarning);
    info_ = png_ != nullptr ? png_create_info_struct(png_) : nullptr;
    if (png_ == nullptr || info_ == nullptr) {
      png_destroy_read_struct(&png_, &info_, nullptr);
      throw PngError(Describe(path, "out of memory"));
    }
  }
  ~OpenPng() { png_destroy_read_struct(&png_, &info_, nullptr); }
  OpenPng(const OpenPng&) = delete;
  OpenPng& operator=(const OpenPng&) = delete;

  // The header; throws PngError when libpng gives up on it.
  PngHeader Header(Accepting accepting) {
    PngHeader header;
    if (!ReadPngHeader(png_, info_, file_.get(), kSignatureBytes, accepting, &header)) {
      RefuseAsLibpngSaid();
    }
    return header;
  }
  // All rows; throws PngError when libpng gives up on them.
  void Pixels(png_bytep* rows) {
    if (!ReadPngPixels(png_, rows)) RefuseAsLibpngSaid();
  }
  [[noreturn]] void Refuse(const std::string& why) const { throw PngError(Describe(path_, why)); }

 private:
  static constexpr int kSignatureBytes = 8;
  [[noreturn]] void RefuseAsLibpngSaid() const {
    Refuse(sink_.message.empty() ? "damaged PNG file" : sink_.message);
  }

  std::filesystem::path path_;
  FilePtr file_;
  ErrorSink sink_;  // libpng holds its address
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

// Far more than the screen's 64,000 pixels, and few enough that reading a
// hostile file's RGBA rows stays small.
constexpr std::size_t kMostColourPixels = std::size_t{1} << 22;

}  // namespace

ColourPicture ReadPngColours(const std::filesystem::path& path) {
  OpenPng file(path);
  const PngHeader header = file.Header(Accepting::AnyKind);
  ColourPicture picture;
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  if (count > kMostColourPixels) {
    file.Refuse(std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                " is larger than any picture the game can use");
  }
  const bool indexed = header.colourType == PNG_COLOR_TYPE_PALETTE;
  const std::size_t bytesPerPixel = indexed ? 1 : 4;
  std::vector<std::uint8_t> samples(count * bytesPerPixel);
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        samples.data() + static_cast<std::size_t>(y) * picture.width * bytesPerPixel;
  }
  file.Pixels(rows.data());
  picture.pixels.reserve(count);
  if (indexed) {
    picture.indices = samples;
    for (const std::uint8_t index : samples) {
      Rgba colour;  // an index past the palette reads as black
      if (index < header.colourCount) {
        colour = {header.colours[index].red, header.colours[index].green,
                  header.colours[index].blue, 255};
      }
      if (index < header.transparencyCount) colour.a = header.transparency[index];
      picture.pixels.push_back(colour);
    }
  } else {
    for (std::size_t at = 0; at < samples.size(); at += 4) {
      picture.pixels.push_back({samples[at], samples[at + 1], samples[at + 2], samples[at + 3]});
    }
  }
  return picture;
}

void WriteIndexedPng(const std::filesystem::path& path, const IndexedImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    throw PngError(Describe(path, "image has no pixels or the wrong number of them"));
  }
  if (image.palette.empty() || image.palette.size() > 256) {
    throw PngError(Describe(path, "palette must hold 1 to 256 colours"));
  }
  ErrorSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    throw PngError(Describe(path, "out of memory"));
  }
  std::vector<png_color> colours(image.palette.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = png_color{image.palette[i][0], image.palette[i][1], image.palette[i][2]};
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) * image.width);
  }
  std::string bytes;
  const bool failed = !WritePng(png, info, &bytes, image, colours.data(),
                                static_cast<int>(colours.size()), rows.data());
  png_destroy_write_struct(&png, &info);
  if (failed) throw PngError(Describe(path, sink.message));
  try {
    output::WriteWholeFile(path, bytes);
  } catch (const output::OutputFileError& error) {
    throw PngError(error.what());
  }
}

IndexedImage ReadIndexedPng(const std::filesystem::path& path) {
  OpenPng file(path);
  const PngHeader header = file.Header(Accepting::IndexedOnly);
  if (header.colourType != PNG_COLOR_TYPE_PALETTE) file.Refuse("not an indexed (palette) PNG");
  IndexedImage image;
  image.width = static_cast<int>(header.width);
  image.height = static_cast<int>(header.height);
  for (int i = 0; i < header.colourCount; ++i) {
    image.palette.push_back(
        {header.colours[i].red, header.colours[i].green, header.colours[i].blue});
  }
  image.physX = header.physX;
  image.physY = header.physY;
  image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows[static_cast<std::size_t>(y)] =
        image.pixels.data() + static_cast<std::size_t>(y) * image.width;
  }
  file.Pixels(rows.data());
  return image;
}

}  // namespace velmor::png
