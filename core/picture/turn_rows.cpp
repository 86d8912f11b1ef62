#include "picture/turn_rows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace picture {
namespace {

void CopyPixel(const std::uint8_t* from, std::uint8_t* to) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
}

std::uint8_t* PixelOf(std::uint8_t* row, int x) { return row + 3 * static_cast<std::ptrdiff_t>(x); }

#if defined(__SSE2__)
// Four BGRX pixels as twelve bytes of BGR, in the low twelve bytes.
__m128i PackBgr(__m128i v) {
  const __m128i low = _mm_set1_epi64x(0x0000000000FFFFFF);
  const __m128i high = _mm_set1_epi64x(0x0000FFFFFF000000);
  // Each half: its first pixel's three bytes, then its second's, in bytes 0 to 5.
  const __m128i halves = _mm_or_si128(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi64(v, 8), high));
  return _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
}

// Writes exactly twelve bytes: nothing beyond the four pixels is touched.
void StoreBgr(std::uint8_t* to, __m128i packed) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), packed);
  const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
  std::memcpy(to + 8, &last, 4);
}

__m128i Load(const std::uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }

constexpr int kAhead = 32;

__m128i Reversed(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }
#endif

}  // namespace

void CopyRowMirrored(const std::uint8_t* from, std::size_t pixelBytes, std::uint8_t* to, int width) {
  int u = 0;
#if defined(__SSE2__)
  if (pixelBytes == 4) {
    for (; u + 4 <= width; u += 4)
      StoreBgr(PixelOf(to, u), PackBgr(Reversed(Load(from + 4 * std::size_t(width - 4 - u)))));
  }
#endif
  for (; u < width; ++u)
    CopyPixel(from + pixelBytes * static_cast<std::size_t>(width - 1 - u), PixelOf(to, u));
}

void CopyBandAsColumns(const std::uint8_t* rows, std::size_t pitch, std::size_t pixelBytes, int width,
                       int count, const ColumnsInto& into) {
  const auto column = [&into](int i) { return into.ascending ? into.firstColumn + i : into.firstColumn - i; };
  const auto row = [&into](int x) { return into.firstRow + into.rowStep * x; };
  int x = 0;
#if defined(__SSE2__)
  if (pixelBytes == 4) {
    // Four stored columns at a time, down the band in steps of four rows: each step is a 4 x 4 block
    // turned in registers, whose columns are four pixels side by side in four upright rows. Going down
    // the band before across, each upright row is written in one run of consecutive bytes.
    for (; x + 4 <= width; x += 4) {
      std::uint8_t* const to[4] = {row(x), row(x + 1), row(x + 2), row(x + 3)};
      if (x + kAhead + 4 <= width) {
        const int low = into.ascending ? column(0) : column(count - 1);
        for (int k = 0; k < 4; ++k) {
          const std::uint8_t* run = PixelOf(row(x + kAhead + k), low);
          for (int b = 0; b < 3 * count; b += 64)
            _mm_prefetch(reinterpret_cast<const char*>(run + b), _MM_HINT_T0);
          _mm_prefetch(reinterpret_cast<const char*>(run + 3 * count - 1), _MM_HINT_T0);
        }
      }
      const std::uint8_t* from = rows + 4 * static_cast<std::size_t>(x);
      int i = 0;
      for (; i + 4 <= count; i += 4, from += 4 * pitch) {
        const __m128i r0 = Load(from);
        const __m128i r1 = Load(from + pitch);
        const __m128i r2 = Load(from + 2 * pitch);
        const __m128i r3 = Load(from + 3 * pitch);
        const __m128i a = _mm_unpacklo_epi32(r0, r1);
        const __m128i b = _mm_unpacklo_epi32(r2, r3);
        const __m128i c = _mm_unpackhi_epi32(r0, r1);
        const __m128i d = _mm_unpackhi_epi32(r2, r3);
        const __m128i columns[4] = {_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b),
                                    _mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d)};
        // Band rows i to i + 3 stand at pixels column(i) onwards, or at column(i + 3) onwards reversed.
        const int at = into.ascending ? column(i) : column(i + 3);
        for (int k = 0; k < 4; ++k) {
          StoreBgr(PixelOf(to[k], at), PackBgr(into.ascending ? columns[k] : Reversed(columns[k])));
        }
      }
      for (; i < count; ++i, from += pitch) {
        for (int k = 0; k < 4; ++k) CopyPixel(from + 4 * k, PixelOf(to[k], column(i)));
      }
    }
  }
#endif
  for (; x < width; ++x) {
    std::uint8_t* const to = row(x);
    const std::uint8_t* from = rows + pixelBytes * static_cast<std::size_t>(x);
    for (int i = 0; i < count; ++i, from += pitch) CopyPixel(from, PixelOf(to, column(i)));
  }
}

}  // namespace picture
