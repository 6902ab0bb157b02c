#pragma once
// The window's picture made straight from the 320x200 screen, row by row,
// into any 32-bit frame buffer: no enlarged copy of the screen in between,
// and only the part that shows what changed.
//
// Each output pixel mixes at most two screen columns and two screen rows,
// by weights in 128ths worked out once per size (the column and row maps).
// The sums are those of SDL's software renderer, whose pictures the window
// showed before (a linear stretch of the screen enlarged by whole factors
// for sharp, a nearest stretch for nearest), so every size shows the very
// same pixels: sharp rows keep their equal heights, and nearest its whole
// scale. Kept free of SDL so that it can be checked against that renderer.

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/run_files/picture_layout.h"
#include "hosts/sdl/window_settings.h"

namespace velmor::sdl {

class PictureScaler {
 public:
  // The picture for an output of this many pixels (at least 1 x 1).
  PictureScaler(Scaling scaling, int outputWidth, int outputHeight);

  // Where the picture lies in the output.
  const run_files::PictureRect& Rect() const { return rect_; }

  // Picture rows or columns first..last (0 = the picture's top or left);
  // none when first > last.
  struct Span {
    int first = 0;
    int last = -1;
  };
  // The picture's rows and columns that show any of screen rows (or
  // columns) first..last.
  Span RowsShowing(int firstScreenRow, int lastScreenRow) const;
  Span ColumnsShowing(int firstScreenColumn, int lastScreenColumn) const;
  Span AllRows() const { return {0, rect_.height - 1}; }
  Span AllColumns() const { return {0, rect_.width - 1}; }

  // Draws the part of the picture in `rows` and `columns` from `screen`
  // (kScreenColumns x kScreenRows palette indexes) with `colours` (each
  // index's pixel value, one byte a channel) into `band`, which points at
  // that part's top left pixel (the first row's first column) in a buffer
  // of `pitch` bytes a row: the window's whole frame buffer, or a band of
  // it only.
  void Draw(const std::uint8_t* screen, const std::array<std::uint32_t, 256>& colours, Span rows,
            Span columns, std::uint8_t* band, int pitch) const;

  // One output column's or row's source: two screen columns (or rows) and
  // the second's weight in 128ths.
  struct Sample {
    int first = 0;
    int second = 0;
    int weight = 0;
    friend bool operator==(const Sample&, const Sample&) = default;
  };

 private:
  run_files::PictureRect rect_;
  std::vector<Sample> columns_;  // one per picture column
  std::vector<Sample> rows_;     // one per picture row
};

}  // namespace velmor::sdl
