#include "picture/fit_rule.h"

namespace picture {

Fit FitInto(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
  const double rx = static_cast<double>(areaWidth) / pictureWidth;
  const double ry = static_cast<double>(areaHeight) / pictureHeight;
  if (rx > ry) {
    const int width = static_cast<int>(pictureWidth * ry);
    const int margin = (areaWidth - width) / 2;
    return {true, margin, 0, width, areaHeight, margin};
  }
  // Equal ratios land here too: full width, margin 0.
  const int height = static_cast<int>(pictureHeight * rx);
  const int margin = (areaHeight - height) / 2;
  return {false, 0, margin, areaWidth, height, margin};
}

int ReductionForWidth(int imageWidth, int areaWidth) {
  if (areaWidth <= 0) return 8;
  const int scale = imageWidth / areaWidth;
  if (scale <= 0) return 1;
  return scale >= 8 ? 8 : scale;
}

int ReductionForPhoto(PixelSize storedSize, Orientation orientation, int areaWidth) {
  return ReductionForWidth(TurnedSize(storedSize, orientation).width, areaWidth);
}

}  // namespace picture
