#include "picture/turn_rows.h"

#include <cstdint>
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

// The band rows a tile holds: each of its rows goes to the upright picture as 3 * kTileRows bytes.
constexpr int kTileRows = 128;

// Copies `bytes` to `to`. Streamed, the whole cache lines among them go straight to memory: the
// processor neither reads them first nor keeps them, which is what a picture far larger than the
// cache, written a run here and a run there, needs. The lines the run covers in part are written as
// usual, since another run writes the rest of them.
void WriteRun(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, bool streamed) {
  std::size_t head = streamed ? (64 - (reinterpret_cast<std::uintptr_t>(to) & 63)) & 63 : bytes;
  if (head >= bytes) {
    std::memcpy(to, from, bytes);
    return;
  }
  std::memcpy(to, from, head);
  std::size_t i = head;
  for (; i + 64 <= bytes; i += 64) {
    for (std::size_t j = 0; j < 64; j += 16) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + i + j), Load(from + i + j));
    }
  }
  std::memcpy(to + i, from + i, bytes - i);
}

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
    // turned in registers, whose columns are four pixels side by side in four upright rows. They are
    // put together in a tile that stays in the cache, and each of its rows then goes to its upright
    // row in one run of consecutive bytes.
    alignas(16) std::uint8_t tile[4][3 * kTileRows];
    for (; x + 4 <= width; x += 4) {
      const std::uint8_t* const band = rows + 4 * static_cast<std::size_t>(x);
      for (int start = 0; start < count; start += kTileRows) {
        const int n = count - start < kTileRows ? count - start : kTileRows;
        // Band row start + i stands at pixel i of the tile, or at pixel n - 1 - i: the run's bytes
        // ascend either way.
        const auto at = [&into, n](int i) { return into.ascending ? i : n - 1 - i; };
        const std::uint8_t* from = band + pitch * static_cast<std::size_t>(start);
        int i = 0;
        for (; i + 4 <= n; i += 4, from += 4 * pitch) {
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
          const int first = into.ascending ? at(i) : at(i + 3);
          for (int k = 0; k < 4; ++k) {
            StoreBgr(PixelOf(tile[k], first), PackBgr(into.ascending ? columns[k] : Reversed(columns[k])));
          }
        }
        for (; i < n; ++i, from += pitch) {
          for (int k = 0; k < 4; ++k) CopyPixel(from + 4 * k, PixelOf(tile[k], at(i)));
        }
        const int low = into.ascending ? column(start) : column(start + n - 1);
        for (int k = 0; k < 4; ++k) {
          WriteRun(PixelOf(row(x + k), low), tile[k], 3 * static_cast<std::size_t>(n), into.streamed);
        }
      }
    }
    if (into.streamed) _mm_sfence();
  }
#endif
  for (; x < width; ++x) {
    std::uint8_t* const to = row(x);
    const std::uint8_t* from = rows + pixelBytes * static_cast<std::size_t>(x);
    for (int i = 0; i < count; ++i, from += pitch) CopyPixel(from, PixelOf(to, column(i)));
  }
}

}  // namespace picture
