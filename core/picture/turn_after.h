// Turning upright the picture of a decoder that writes it whole as stored, into memory it is handed
// (libwebp): for a decoder that cannot hand its rows over a few at a time to a TurnedTarget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/orientation.h"
#include "picture/pixel_target.h"

namespace picture {

// Stands for `target` before the decoder: the decoder writes the stored picture, and Finish lands it
// upright. Where rows stay rows (orientations 1 to 4) the decoder writes straight into the target's
// memory and Finish mirrors or swaps rows in place; the quarter turns and diagonals need the stored
// picture apart, one copy of the size decoded (reduced, as the window asks), turned into the target.
class TurnAfterDecode final : public PixelTarget {
 public:
  TurnAfterDecode(PixelTarget& target, Orientation orientation) : m_target(target), m_orientation(orientation) {}
  TurnAfterDecode(const TurnAfterDecode&) = delete;
  TurnAfterDecode& operator=(const TurnAfterDecode&) = delete;

  std::uint8_t* Allocate(int width, int height, std::size_t stride) override;
  // After a decode that succeeded: the picture upright in the target; false when the target gave up.
  bool Finish();

 private:
  PixelTarget& m_target;
  const Orientation m_orientation;
  int m_width = 0, m_height = 0;
  std::size_t m_stride = 0;
  std::uint8_t* m_pixels = nullptr;  // the stored picture's, bottom row first
  std::vector<std::uint8_t> m_stored;  // the quarter turns' copy
};

}  // namespace picture
