/*
 * Turns RGB or RGBA rows into bottom-up BGR, either row for row or shrunk by averaging square
 * blocks. Both ways blend alpha through the same rounding formula, and both place rows by counting
 * from the output's end. The shrinking way gathers one band of input rows at a time into
 * per-column sums, so its working memory grows with the output's width and not with its height.
 */
#include "picture/rgb_rows.h"

#include <algorithm>
#include <vector>

namespace picture {
namespace {

struct Background {
  unsigned r, g, b;
};

// c * a + bg * (255 - a), over 255 and rounded: exact for a of 0 and 255.
inline unsigned Over(unsigned c, unsigned a, unsigned bg) { return (c * a + bg * (255 - a) + 127) / 255; }

// One output row straight from one input row: the common case, a whole picture at full size.
void CopyRow(const std::uint8_t* src, int width, int channels, const Background& bg, std::uint8_t* dst) {
  // Any channel count other than 3 is read as four bytes a pixel, here and in the averaging loop.
  if (channels == 3) {
    for (int x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
    return;
  }
  for (int x = 0; x < width; ++x, src += 4, dst += 3) {
    const unsigned a = src[3];
    // For example, 200 at alpha 128 over a background of 255 gives (25600 + 32385 + 127) / 255 =
    // 227.
    dst[0] = static_cast<std::uint8_t>(Over(src[2], a, bg.b));
    dst[1] = static_cast<std::uint8_t>(Over(src[1], a, bg.g));
    dst[2] = static_cast<std::uint8_t>(Over(src[0], a, bg.r));
  }
}

}  // namespace

// `reduction` must be at least 1, since it is a divisor. The caller provides outHeight rows of
// outStride bytes; padding after a row's last pixel is left unwritten.
void WriteBgrRows(const InterleavedRows& in, int reduction, std::uint32_t background, std::uint8_t* out,
                  std::size_t outStride) {
  const Background bg{(background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF};
  // A width of 10 reduced by 4 gives (10 + 3) / 4 = 3 columns, the last averaging two pixels
  // across.
  const int outWidth = (in.width + reduction - 1) / reduction;
  const int outHeight = (in.height + reduction - 1) / reduction;
  // Row 0 is the picture's top and lands last in memory.
  auto outRow = [&](int y) { return out + static_cast<std::size_t>(outHeight - 1 - y) * outStride; };
  if (reduction == 1) {
    for (int y = 0; y < in.height; ++y) CopyRow(in.first + y * in.stride, in.width, in.channels, bg, outRow(y));
    return;
  }
  // Sums of one band of input rows per output column: B, G, R and the pixel count.
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(outWidth) * 4);
  for (int oy = 0; oy < outHeight; ++oy) {
    std::fill(sums.begin(), sums.end(), 0);
    // Cuts the last band short: for a height of 10 reduced by 4, band 2 takes rows 8 and 9.
    const int rowEnd = std::min(in.height, (oy + 1) * reduction);
    for (int y = oy * reduction; y < rowEnd; ++y) {
      const std::uint8_t* src = in.first + y * in.stride;
      for (int x = 0; x < in.width; ++x, src += in.channels) {
        std::uint32_t* sum = &sums[static_cast<std::size_t>(x / reduction) * 4];
        if (in.channels == 3) {
          sum[0] += src[2];
          sum[1] += src[1];
          sum[2] += src[0];
        } else {
          const unsigned a = src[3];
          // Blended before it is summed, so a fully transparent pixel adds the background and not
          // the colour hidden under it.
          sum[0] += Over(src[2], a, bg.b);
          sum[1] += Over(src[1], a, bg.g);
          sum[2] += Over(src[0], a, bg.r);
        }
        ++sum[3];
      }
    }
    std::uint8_t* dst = outRow(oy);
    for (int ox = 0; ox < outWidth; ++ox, dst += 3) {
      const std::uint32_t* sum = &sums[static_cast<std::size_t>(ox) * 4];
      // Half the count is added to round to nearest: 10 and 13 give (23 + 1) / 2 = 12. The count
      // is at least 1, because rounding the sides up leaves no block empty. The 32-bit sums hold
      // full blocks of 255 up to a reduction of 4100.
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
    }
  }
}

}  // namespace picture
