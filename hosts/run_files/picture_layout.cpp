#include "hosts/run_files/picture_layout.h"

#include <algorithm>

namespace velmor::run_files {

PictureLayout LayOutPicture(int outputWidth, int outputHeight) {
  PictureLayout layout;
  int width;
  int height;
  layout.scale =
      std::max(0, std::min(outputWidth / kPictureUnitWidth, outputHeight / kPictureUnitHeight));
  if (layout.scale >= 1) {
    width = kPictureUnitWidth * layout.scale;
    height = kPictureUnitHeight * layout.scale;
  } else if (outputWidth * kPictureUnitHeight <= outputHeight * kPictureUnitWidth) {
    width = std::max(0, outputWidth);
    height = width * kPictureUnitHeight / kPictureUnitWidth;
  } else {
    height = std::max(0, outputHeight);
    width = height * kPictureUnitWidth / kPictureUnitHeight;
  }
  layout.rect = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  return layout;
}

SharpLayout LayOutSharpPicture(int outputWidth, int outputHeight) {
  const int width = std::max(0, outputWidth);
  const int height = std::max(0, outputHeight);
  SharpLayout layout;
  PictureRect& rect = layout.rect;
  if (width * kPictureUnitHeight <= height * kPictureUnitWidth) {
    rect.width = width;
    rect.height = width * kPictureUnitHeight / kPictureUnitWidth;
  } else {
    rect.height = height;
    rect.width = height * kPictureUnitWidth / kPictureUnitHeight;
  }
  rect.x = (width - rect.width) / 2;
  rect.y = (height - rect.height) / 2;
  // Whole factors up to the picture's size; the smooth stretch then only
  // enlarges, by less than one screen pixel's worth, so it blurs no more
  // than the edge between two rows or columns.
  layout.scaleAcross = std::max(1, rect.width / kScreenColumns);
  layout.scaleDown = std::max(1, rect.height / kScreenRows);
  return layout;
}

int RowOfPicture(int row, int pictureHeight) {
  // The centre of output row r lies at (r + 1/2) / pictureHeight of the
  // picture's height; the screen row there is floor of that times 200.
  return static_cast<int>((2LL * row + 1) * kScreenRows / (2LL * pictureHeight));
}

int ScaleThatFits(int width, int height) {
  return std::max(1, std::min(width / kPictureUnitWidth, height / kPictureUnitHeight));
}

}  // namespace velmor::run_files
