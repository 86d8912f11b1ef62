// A photo's EXIF Orientation: how its stored pixels are turned to stand upright, and the writing of
// a decoder's rows turned straight into the target's memory, with no second copy of the picture.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/pixel_target.h"

namespace picture {

struct ColumnsInto;
struct YccBand;

// The EXIF values 1 to 8: the stored picture as it is, mirrored left to right, turned half round,
// mirrored top to bottom, mirrored about its main diagonal, turned a quarter clockwise, mirrored about
// the other diagonal, turned a quarter anticlockwise. Each says what to do to the stored picture to
// see it upright.
enum class Orientation : std::uint8_t {
  kNormal = 1,
  kMirrorH,
  kTurn180,
  kMirrorV,
  kTranspose,
  kTurn90,
  kTransverse,
  kTurn270
};

// Anything but 1 to 8 (0 for a photo that states none) is kNormal.
Orientation OrientationFromExif(int value);

// Whether the upright picture's width is the stored height (the quarter turns and the diagonals).
constexpr bool SwapsSides(Orientation o) { return o >= Orientation::kTranspose; }

// Whether each stored row is an upright row as it is, only its place changing (1 and 4).
constexpr bool KeepsRowsWhole(Orientation o) {
  return o == Orientation::kNormal || o == Orientation::kMirrorV;
}

PixelSize TurnedSize(PixelSize stored, Orientation o);

struct PixelPoint {
  int x;
  int y;
};

// Where the stored picture's pixel (x, y) stands in the upright one, both counted from the top-left.
PixelPoint TurnedPoint(PixelPoint stored, PixelSize storedSize, Orientation o);

// Lands a decoder's rows turned in a PixelTarget. The decoder produces top-down rows of the stored
// picture and hands them over a few at a time; the wrapped target holds the upright picture only.
// Where a stored row is an upright row as it is (orientations 1 and 4) the decoder may write it
// straight into its place instead (DirectRow).
class TurnedTarget {
 public:
  TurnedTarget(PixelTarget& target, Orientation orientation) : target_(target), orientation_(orientation) {}
  TurnedTarget(const TurnedTarget&) = delete;
  TurnedTarget& operator=(const TurnedTarget&) = delete;

  // Asks the wrapped target for the upright picture's memory; false when it gives up.
  bool Allocate(PixelSize stored);

  Orientation orientation() const { return orientation_; }
  PixelSize stored() const { return stored_; }
  PixelSize turned() const { return TurnedSize(stored_, orientation_); }

  // Stored rows first .. first + count - 1, `pitch` bytes apart, each of stored-width pixels of
  // `pixelBytes` bytes: 3 for BGR, 4 for BGR and a byte that is not looked at (BGRX, BGRA). Four-byte
  // pixels turn faster, a whole pixel a word.
  void PutRows(int first, int count, const std::uint8_t* rows, std::size_t pitch, std::size_t pixelBytes = 3);

  // A band of the library's raw colour rows from stored row `first` on, converted on their way into
  // place; for the orientations whose stored rows are not upright rows as they are (2, 3, 5 to 8),
  // and only where YccTurnsUsed().
  void PutYccRows(int first, const YccBand& band);

  // Where stored row y goes whole as 24-bit BGR, or nullptr when its pixels move within the row or to a
  // column (orientations 2, 3 and 5 to 8).
  std::uint8_t* DirectRow(int y) const;

 private:
  // Where stored column x of a band from stored row `first` on lands, for the orientations 5 to 8.
  ColumnsInto ColumnsFrom(int first) const;

  std::uint8_t* UprightRow(int y) const {
    return pixels_ + stride_ * static_cast<std::size_t>(height_ - 1 - y);
  }

  PixelTarget& target_;
  Orientation orientation_;
  PixelSize stored_ = {0, 0};
  std::uint8_t* pixels_ = nullptr;
  std::size_t stride_ = 0;
  int height_ = 0;  // the upright picture's
};

}  // namespace picture
