// 32-bit BGRA rows (alpha not premultiplied) reduced by a whole factor and laid on a background, into
// the 24-bit bottom-up BGR rows of a PixelTarget, turned upright on the way. For decoders that hand
// out whole rows of a picture they hold: each block of factor x factor pixels becomes the average of
// its pixels (the blocks of the last row and column may be smaller), weighted by their alpha, on the
// background colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/orientation.h"

namespace picture {

class BgraReducer {
 public:
  // A width x height picture (both above 0) reduced by `factor` (1 or more) into `target`, which has
  // been allocated for the reduced size, ceil(width / factor) x ceil(height / factor), as stored.
  // background: 0x00RRGGBB.
  BgraReducer(int width, int height, int factor, std::uint32_t background, TurnedTarget& target);

  // Takes the picture's next `count` rows, top down, each `rowBytes` apart from `rows` on. The rows
  // beyond the picture's height are not looked at.
  void Take(const std::uint8_t* rows, std::size_t rowBytes, int count);
  // The rows taken so far.
  int RowsTaken() const { return m_taken; }

 private:
  void Emit();
  void Flush();

  int m_width, m_height, m_factor;
  std::uint32_t m_background[3];  // blue, green, red
  TurnedTarget& m_target;
  int m_outWidth, m_outHeight;
  int m_taken = 0;
  int m_blockRows = 0;  // rows summed for the output row under way
  // Per output column: alpha-weighted blue, green, red, and alpha, summed over the block.
  std::vector<std::uint64_t> m_sums;
  // Where output rows are not the target's rows as they are (mirrored, or become its columns), a band
  // of them goes over together: the target then writes each column's run of pixels side by side.
  // m_bandFirst: the band's first output row.
  std::vector<std::uint8_t> m_band;
  int m_bandFirst = 0;
  int m_bandRows = 0;
};

}  // namespace picture
