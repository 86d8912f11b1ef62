#include "picture/orientation.h"

#include <algorithm>
#include <cstring>

namespace picture {
namespace {

// The upright row that stored row y becomes, for the orientations that keep rows as rows.
bool FlipsRows(Orientation o) { return o == Orientation::kTurn180 || o == Orientation::kMirrorV; }
bool MirrorsRows(Orientation o) { return o == Orientation::kMirrorH || o == Orientation::kTurn180; }

// For the orientations that make stored rows columns: the upright row of stored column x counts from
// the top (x) or from the bottom (W - 1 - x), and the upright column of stored row y from the left (y)
// or from the right (H - 1 - y).
bool RowFromTop(Orientation o) { return o == Orientation::kTranspose || o == Orientation::kTurn90; }
bool ColumnFromLeft(Orientation o) { return o == Orientation::kTranspose || o == Orientation::kTurn270; }

void CopyMirrored(const std::uint8_t* from, std::uint8_t* to, int width) {
  const std::uint8_t* source = from + 3 * static_cast<std::size_t>(width);
  for (int x = 0; x < width; ++x, to += 3) {
    source -= 3;
    to[0] = source[0];
    to[1] = source[1];
    to[2] = source[2];
  }
}

}  // namespace

void MirrorPixels(std::uint8_t* row, int width) {
  std::uint8_t* left = row;
  std::uint8_t* right = row + 3 * static_cast<std::size_t>(width - 1);
  for (; left < right; left += 3, right -= 3) {
    std::swap(left[0], right[0]);
    std::swap(left[1], right[1]);
    std::swap(left[2], right[2]);
  }
}

Orientation OrientationFromExif(int value) {
  return value >= 1 && value <= 8 ? static_cast<Orientation>(value) : Orientation::kNormal;
}

PixelSize TurnedSize(PixelSize stored, Orientation o) {
  return SwapsSides(o) ? PixelSize{stored.height, stored.width} : stored;
}

PixelPoint TurnedPoint(PixelPoint p, PixelSize size, Orientation o) {
  const int right = size.width - 1 - p.x;
  const int bottom = size.height - 1 - p.y;
  if (!SwapsSides(o)) {
    return {MirrorsRows(o) ? right : p.x, FlipsRows(o) ? bottom : p.y};
  }
  return {ColumnFromLeft(o) ? p.y : bottom, RowFromTop(o) ? p.x : right};
}

bool TurnedTarget::Allocate(PixelSize stored) {
  stored_ = stored;
  const PixelSize upright = turned();
  stride_ = StrideOf(upright.width);
  height_ = upright.height;
  pixels_ = target_.Allocate(upright.width, upright.height, stride_);
  return pixels_ != nullptr;
}

std::uint8_t* TurnedTarget::DirectRow(int y) const {
  if (SwapsSides(orientation_)) return nullptr;
  return UprightRow(FlipsRows(orientation_) ? stored_.height - 1 - y : y);
}

void TurnedTarget::FinishDirectRows(int first, int count) {
  if (!MirrorsRows(orientation_)) return;
  for (int y = first; y < first + count; ++y) MirrorPixels(DirectRow(y), stored_.width);
}

void TurnedTarget::PutRows(int first, int count, const std::uint8_t* rows, std::size_t pitch) {
  const int width = stored_.width;
  if (!SwapsSides(orientation_)) {
    for (int i = 0; i < count; ++i, rows += pitch) {
      if (MirrorsRows(orientation_)) {
        CopyMirrored(rows, DirectRow(first + i), width);
      } else {
        std::memcpy(DirectRow(first + i), rows, 3 * static_cast<std::size_t>(width));
      }
    }
    return;
  }
  // Each stored column of the band becomes a run of `count` pixels side by side in one upright row:
  // the band is read across, a few cache lines at a time, and every write goes to consecutive bytes.
  const bool fromLeft = ColumnFromLeft(orientation_);
  const bool fromTop = RowFromTop(orientation_);
  const std::ptrdiff_t step = fromLeft ? 3 : -3;
  const int firstColumn = fromLeft ? first : stored_.height - 1 - first;
  for (int x = 0; x < width; ++x) {
    std::uint8_t* to = UprightRow(fromTop ? x : width - 1 - x) + 3 * static_cast<std::ptrdiff_t>(firstColumn);
    const std::uint8_t* from = rows + 3 * static_cast<std::size_t>(x);
    for (int i = 0; i < count; ++i, from += pitch, to += step) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
}

}  // namespace picture
