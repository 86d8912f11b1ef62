#include "picture/orientation.h"

#include <cstring>

#include "picture/turn_rows.h"
#include "picture/ycc_turn.h"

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

// Upright pictures from this size up are written past the caches: a camera photo's 36 to 72 MB are,
// a thumbnail's few kilobytes are not.
constexpr std::size_t kStreamedBytes = 8 * 1024 * 1024;

}  // namespace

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
  if (!KeepsRowsWhole(orientation_)) return nullptr;
  return UprightRow(FlipsRows(orientation_) ? stored_.height - 1 - y : y);
}

void TurnedTarget::PutRows(int first, int count, const std::uint8_t* rows, std::size_t pitch,
                           std::size_t pixelBytes) {
  const int width = stored_.width;
  if (!SwapsSides(orientation_)) {
    for (int i = 0; i < count; ++i, rows += pitch) {
      const int y = first + i;
      std::uint8_t* to = UprightRow(FlipsRows(orientation_) ? stored_.height - 1 - y : y);
      if (MirrorsRows(orientation_)) {
        CopyRowMirrored(rows, pixelBytes, to, width);
      } else if (pixelBytes == 3) {
        std::memcpy(to, rows, 3 * static_cast<std::size_t>(width));
      } else {
        for (int x = 0; x < width; ++x)
          std::memcpy(to + 3 * static_cast<std::size_t>(x), rows + 4 * static_cast<std::size_t>(x), 3);
      }
    }
    return;
  }
  CopyBandAsColumns(rows, pitch, pixelBytes, width, count, ColumnsFrom(first));
}

ColumnsInto TurnedTarget::ColumnsFrom(int first) const {
  // Stored column x is upright row x counted from the top, or from the bottom; in the bottom-up
  // memory, the first of them is the last row, or the first.
  const bool fromTop = RowFromTop(orientation_);
  const bool fromLeft = ColumnFromLeft(orientation_);
  return {fromTop ? UprightRow(0) : UprightRow(height_ - 1),
          fromTop ? -static_cast<std::ptrdiff_t>(stride_) : static_cast<std::ptrdiff_t>(stride_),
          fromLeft ? first : stored_.height - 1 - first, fromLeft,
          stride_ * static_cast<std::size_t>(height_) >= kStreamedBytes};
}

void TurnedTarget::PutYccRows(int first, const YccBand& band) {
  if (SwapsSides(orientation_)) {
    YccBandAsColumns(band, ColumnsFrom(first));
    return;
  }
  std::uint8_t* rows[kMaxYccBandRows];
  for (int i = 0; i < band.count; ++i) {
    const int y = first + i;
    rows[i] = UprightRow(FlipsRows(orientation_) ? stored_.height - 1 - y : y);
  }
  YccBandMirrored(band, rows);
}

}  // namespace picture
