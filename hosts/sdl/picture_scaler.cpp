#include "hosts/sdl/picture_scaler.h"

#include <algorithm>
#include <cstring>

namespace velmor::sdl {
namespace {

using run_files::kScreenColumns;
using run_files::kScreenRows;
using Sample = PictureScaler::Sample;

constexpr int kWhole = 128;  // a weight of one: 7 bits, as the renderer mixes

// A source sample as the two screen pixels it falls between.
Sample Between(int texel, int nextTexel, int weight, int factor) {
  const int first = texel / factor;
  const int second = nextTexel / factor;
  if (first == second || weight == 0) return {first, first, 0};
  return {first, second, weight};
}

// Output pixel i's centre in the screen enlarged by `factor` (`texels` in
// all), stretched smoothly over `outputs` pixels: in 16.16 fixed point, the
// first centre rounded as pixman rounds it, and outside the enlarged
// screen's first and last centres the edge pixel alone.
std::vector<Sample> SmoothSamples(int screenCount, int factor, int outputs) {
  const int texels = screenCount * factor;
  const std::int64_t step = (std::int64_t{texels} << 16) / outputs;
  const std::int64_t half = std::int64_t{1} << 15;
  const std::int64_t start = ((step * half + 0x8000) >> 16) - half;
  std::vector<Sample> samples(static_cast<std::size_t>(outputs));
  for (int i = 0; i < outputs; ++i) {
    const std::int64_t at = start + i * step;
    int texel = 0;
    int weight = 0;
    if (at >= 0) {
      texel = static_cast<int>(at >> 16);
      weight = static_cast<int>((at >> 9) & (kWhole - 1));
      if (texel > texels - 2) {
        texel = texels - 1;
        weight = 0;
      }
    }
    samples[static_cast<std::size_t>(i)] = Between(texel, texel + 1, weight, factor);
  }
  return samples;
}

// Output pixel i as the source pixel under its centre, in 16.16 fixed point
// (`sources` source pixels over `outputs`).
int NearestSource(int i, int sources, int outputs) {
  const std::uint64_t step = (std::uint64_t(sources) << 16) / std::uint64_t(outputs);
  return static_cast<int>((step / 2 + std::uint64_t(i) * step) >> 16);
}

std::uint32_t Channel(std::uint32_t pixel, int channel) { return (pixel >> (8 * channel)) & 0xFF; }

// a and b mixed by b's weight in 128ths, channel by channel.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weight) {
  std::uint32_t mixed = 0;
  for (int channel = 0; channel < 4; ++channel) {
    const std::uint32_t value =
        (Channel(a, channel) * std::uint32_t(kWhole - weight) + Channel(b, channel) * weight) >> 7;
    mixed |= value << (8 * channel);
  }
  return mixed;
}

// The outputs whose samples take any of sources first..last: one run, as
// the samples never go back.
PictureScaler::Span Showing(const std::vector<Sample>& samples, int first, int last) {
  PictureScaler::Span span;
  const int count = static_cast<int>(samples.size());
  int i = 0;
  while (i < count && samples[static_cast<std::size_t>(i)].second < first) ++i;
  span.first = i;
  while (i < count && samples[static_cast<std::size_t>(i)].first <= last) ++i;
  span.last = i - 1;
  return span;
}

}  // namespace

PictureScaler::PictureScaler(Scaling scaling, int outputWidth, int outputHeight) {
  outputWidth = std::max(1, outputWidth);
  outputHeight = std::max(1, outputHeight);
  if (scaling == Scaling::Sharp) {
    const run_files::SharpLayout layout = run_files::LayOutSharpPicture(outputWidth, outputHeight);
    rect_ = layout.rect;
    rect_.width = std::max(1, rect_.width);
    rect_.height = std::max(1, rect_.height);
    columns_ = SmoothSamples(kScreenColumns, layout.scaleAcross, rect_.width);
    rows_ = SmoothSamples(kScreenRows, layout.scaleDown, rect_.height);
    return;
  }
  const run_files::PictureLayout layout = run_files::LayOutPicture(outputWidth, outputHeight);
  rect_ = layout.rect;
  rect_.width = std::max(1, rect_.width);
  rect_.height = std::max(1, rect_.height);
  // The rows of the 4:3 picture at its own height, or at 240 when the
  // output is too small for a whole scale and the picture is shrunk.
  const int pictureRows = layout.scale >= 1 ? rect_.height : run_files::kPictureUnitHeight;
  columns_.resize(static_cast<std::size_t>(rect_.width));
  for (int x = 0; x < rect_.width; ++x) {
    const int column = NearestSource(x, kScreenColumns, rect_.width);
    columns_[static_cast<std::size_t>(x)] = {column, column, 0};
  }
  rows_.resize(static_cast<std::size_t>(rect_.height));
  for (int y = 0; y < rect_.height; ++y) {
    const int row =
        run_files::RowOfPicture(NearestSource(y, pictureRows, rect_.height), pictureRows);
    rows_[static_cast<std::size_t>(y)] = {row, row, 0};
  }
}

PictureScaler::Span PictureScaler::RowsShowing(int firstScreenRow, int lastScreenRow) const {
  return Showing(rows_, firstScreenRow, lastScreenRow);
}

PictureScaler::Span PictureScaler::ColumnsShowing(int firstScreenColumn,
                                                  int lastScreenColumn) const {
  return Showing(columns_, firstScreenColumn, lastScreenColumn);
}

void PictureScaler::Draw(const std::uint8_t* screen, const std::array<std::uint32_t, 256>& colours,
                         Span rows, Span columns, std::uint8_t* band, int pitch) const {
  const int left = std::max(0, columns.first);
  const int right = std::min(columns.last, rect_.width - 1);
  if (left > right) return;
  const std::size_t segmentBytes =
      static_cast<std::size_t>(right - left + 1) * sizeof(std::uint32_t);
  // Each screen column of the output row, already mixed down: times 128 a
  // channel, kept unrounded as the renderer keeps it between its two mixes.
  std::array<std::array<std::uint32_t, 4>, kScreenColumns> mixed;
  std::array<std::uint32_t, kScreenColumns> plain;
  const Sample* previous = nullptr;
  const std::uint8_t* previousRow = nullptr;
  const int top = std::max(0, rows.first);
  for (int y = top; y <= std::min(rows.last, rect_.height - 1); ++y) {
    const Sample& row = rows_[static_cast<std::size_t>(y)];
    std::uint8_t* out = band + static_cast<std::ptrdiff_t>(y - top) * pitch;
    // Most output rows repeat the one above them.
    if (previous != nullptr && *previous == row) {
      std::memcpy(out, previousRow, segmentBytes);
      continue;
    }
    previous = &row;
    previousRow = out;
    const std::uint8_t* upper = screen + row.first * kScreenColumns;
    const std::uint8_t* lower = screen + row.second * kScreenColumns;
    std::uint32_t* pixels = reinterpret_cast<std::uint32_t*>(out);
    if (row.weight == 0) {
      for (int c = 0; c < kScreenColumns; ++c) plain[c] = colours[upper[c]];
      for (int x = left; x <= right; ++x) {
        const Sample& column = columns_[static_cast<std::size_t>(x)];
        pixels[x - left] = column.weight == 0
                               ? plain[column.first]
                               : Mix(plain[column.first], plain[column.second], column.weight);
      }
      continue;
    }
    for (int c = 0; c < kScreenColumns; ++c) {
      const std::uint32_t a = colours[upper[c]];
      const std::uint32_t b = colours[lower[c]];
      for (int channel = 0; channel < 4; ++channel) {
        mixed[c][channel] = Channel(a, channel) * std::uint32_t(kWhole - row.weight) +
                            Channel(b, channel) * std::uint32_t(row.weight);
      }
    }
    for (int x = left; x <= right; ++x) {
      const Sample& column = columns_[static_cast<std::size_t>(x)];
      const auto& before = mixed[column.first];
      const auto& after = mixed[column.second];
      std::uint32_t pixel = 0;
      for (int channel = 0; channel < 4; ++channel) {
        const std::uint32_t value = (before[channel] * std::uint32_t(kWhole - column.weight) +
                                     after[channel] * std::uint32_t(column.weight)) >>
                                    14;
        pixel |= value << (8 * channel);
      }
      pixels[x - left] = pixel;
    }
  }
}

}  // namespace velmor::sdl
