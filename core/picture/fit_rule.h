// How a picture is fitted into an area with its aspect ratio kept. Pure arithmetic, no window.
#pragma once

#include "picture/orientation.h"

namespace picture {

struct Fit {
  bool byHeight;  // the area is relatively wider: full height, margins left and right
  int x, y;       // where the picture goes, relative to the area's top-left
  int width, height;
  int margin;  // on each side, left/right or above/below
};

// The picture (pictureWidth x pictureHeight, both above 0) scaled into areaWidth x areaHeight. The
// scaled side is truncated and the margin is half of what is left over, rounded down.
Fit FitInto(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The decoder's reduction (1 to 8) for a photo imageWidth pixels wide shown in an area areaWidth
// wide: the whole times the photo is wider, so that the decode stays near the area's width. An area
// with no width shows nothing, and the cheapest decode will do.
int ReductionForWidth(int imageWidth, int areaWidth);

// The same for a photo stored storedSize and shown upright as `orientation` says: by its upright
// width, which for a photo on its side is the stored height.
int ReductionForPhoto(PixelSize storedSize, Orientation orientation, int areaWidth);

}  // namespace picture
