// Interleaved RGB or RGBA rows, as the HEIF and WebP libraries give them, into the 24-bit bottom-up
// BGR rows of a PixelTarget: reduced by averaging each reduction x reduction block, and alpha
// composited on a background colour first, so that a reduced edge blends as the full picture does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

struct InterleavedRows {
  const std::uint8_t* first;  // the top row's first byte
  std::ptrdiff_t stride;
  int width;
  int height;
  int channels;  // 3 (RGB) or 4 (RGBA, straight alpha)
};

// `background` is 0x00RRGGBB. The output is the reduced size, each side divided by reduction and
// rounded up (a block at the right or bottom edge averages the pixels it has); `out` is the first
// byte of its bottom row, rows `outStride` bytes apart going up.
void WriteBgrRows(const InterleavedRows& in, int reduction, std::uint32_t background, std::uint8_t* out,
                  std::size_t outStride);

}  // namespace picture
