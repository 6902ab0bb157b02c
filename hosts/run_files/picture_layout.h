#pragma once
// Where the 320x200 screen goes in a window, kept free of SDL so that the
// arithmetic can be checked on its own.
//
// On the 4:3 monitor of the machine the 200 rows filled the height that 240
// square pixels would, so each pixel was 1.2 times as tall as wide. The
// window shows that shape at the largest whole scale N that fits: a picture
// of 320N x 240N, centred between black bars. Columns are N output pixels
// wide; rows are 6N/5 tall on average, each screen row covering the output
// rows whose centres fall in it (RowOfPicture).

namespace velmor::run_files {

inline constexpr int kScreenColumns = 320;
inline constexpr int kScreenRows = 200;
inline constexpr int kPictureUnitWidth = 320;  // the 4:3 picture at scale 1
inline constexpr int kPictureUnitHeight = 240;

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

struct PictureLayout {
  // The whole scale; 0 when the output is smaller than 320x240 and the
  // picture is shrunk to fit instead (no longer sharp, but all there).
  int scale = 0;
  PictureRect rect;
  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The picture in an output of this many pixels.
PictureLayout LayOutPicture(int outputWidth, int outputHeight);

// The screen row shown in output row `row` (0-based) of a picture
// `pictureHeight` rows tall.
int RowOfPicture(int row, int pictureHeight);

// The sharp picture: the 4:3 picture as large as the output holds,
// centred, drawn from an image of the screen enlarged by whole factors
// across and down (each screen pixel a block of scaleAcross x scaleDown)
// that is then stretched smoothly onto `rect`. The stretch changes each
// row's height by the same fraction, so every row keeps the same height.
struct SharpLayout {
  PictureRect rect;
  int scaleAcross = 1;
  int scaleDown = 1;
  friend bool operator==(const SharpLayout&, const SharpLayout&) = default;
};
SharpLayout LayOutSharpPicture(int outputWidth, int outputHeight);

// The largest whole scale whose picture fits in this space (at least 1):
// the window's size at start-up when --scale does not give one.
int ScaleThatFits(int width, int height);

}  // namespace velmor::run_files
