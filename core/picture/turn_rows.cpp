#include "picture/turn_rows.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// The vector copies need SSE2. Every x86-64 processor has it; the 32-bit build is made for processors
// that may not, so there the vector copies are compiled for SSE2 alone and taken only where the
// processor says it has it.
#if defined(__x86_64__) || defined(__i386__)
#define KAMVISTA_VECTOR_COPIES 1
#if !defined(__SSE2__)
#define KAMVISTA_VECTOR_COPIES_CHOSEN 1
#endif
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

// The plain copies: a pixel at a time.
void PlainRowMirrored(const std::uint8_t* from, std::size_t pixelBytes, std::uint8_t* to, int width, int u) {
  for (; u < width; ++u)
    CopyPixel(from + pixelBytes * static_cast<std::size_t>(width - 1 - u), PixelOf(to, u));
}

void PlainColumns(const std::uint8_t* rows, std::size_t pitch, std::size_t pixelBytes, int width, int count,
                  const ColumnsInto& into, int x) {
  for (; x < width; ++x) {
    std::uint8_t* const to = into.firstRow + into.rowStep * x;
    const std::uint8_t* from = rows + pixelBytes * static_cast<std::size_t>(x);
    for (int i = 0; i < count; ++i, from += pitch) {
      CopyPixel(from, PixelOf(to, into.ascending ? into.firstColumn + i : into.firstColumn - i));
    }
  }
}

std::atomic<bool> heldToPlain{false};

#if defined(KAMVISTA_VECTOR_COPIES)
#if defined(KAMVISTA_VECTOR_COPIES_CHOSEN)
#pragma GCC push_options
#pragma GCC target("sse2")
#endif

__m128i Load(const std::uint8_t* from) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)); }

// Four BGRX pixels as two runs of six bytes of BGR, one in each half.
__m128i PairsOfBgr(__m128i v) {
  const __m128i low = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
  const __m128i high = _mm_set_epi32(0x0000FFFF, static_cast<int>(0xFF000000u), 0x0000FFFF,
                                     static_cast<int>(0xFF000000u));
  return _mm_or_si128(_mm_and_si128(v, low), _mm_and_si128(_mm_srli_epi64(v, 8), high));
}

// Writes four BGRX pixels as twelve bytes of BGR and two more that mean nothing, which the next
// pixels written, or nobody, will overwrite: two eight-byte stores where exact ones would take more.
void StoreBgrOver(std::uint8_t* to, __m128i v) {
  const __m128i pairs = PairsOfBgr(v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), pairs);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to + 6), _mm_srli_si128(pairs, 8));
}

// Writes exactly twelve bytes: nothing beyond the four pixels is touched.
void StoreBgr(std::uint8_t* to, __m128i v) {
  const __m128i pairs = PairsOfBgr(v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_move_epi64(pairs), _mm_slli_si128(_mm_srli_si128(pairs, 8), 6)));
  const std::int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(pairs, 10));
  std::memcpy(to + 8, &last, 4);
}

__m128i Reversed(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)); }

// The band rows a tile holds: each of its rows goes to the upright picture as 3 * kTileRows bytes, six
// whole cache lines.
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

void VectorRowMirrored(const std::uint8_t* from, std::uint8_t* to, int width) {
  int u = 0;
  // Each four but the last may write past themselves, into the next four.
  for (; u + 8 <= width; u += 4) StoreBgrOver(PixelOf(to, u), Reversed(Load(from + 4 * std::size_t(width - 4 - u))));
  for (; u + 4 <= width; u += 4) StoreBgr(PixelOf(to, u), Reversed(Load(from + 4 * std::size_t(width - 4 - u))));
  PlainRowMirrored(from, 4, to, width, u);
}

// Four stored columns at a time, down the band in steps of four rows: each step is a 4 x 4 block
// turned in registers, whose columns are four pixels side by side in four upright rows. They are put
// together in a tile that stays in the cache, and each of its rows then goes to its upright row in
// one run of consecutive bytes. The tile is filled in the order its bytes ascend, from the band's
// first row down or from its last row up, so that each four pixels may write past themselves.
int VectorColumns(const std::uint8_t* rows, std::size_t pitch, int width, int count, const ColumnsInto& into) {
  alignas(16) std::uint8_t tile[4][3 * kTileRows + 16];
  const std::ptrdiff_t ahead = 64;
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    // The band's rows are read side by side, too many at once for the processor to see ahead in
    // each: the next cache line of every row is asked for while this one is turned.
    const bool fetch = (x & 15) == 0;
    for (int start = 0; start < count; start += kTileRows) {
      const int n = count - start < kTileRows ? count - start : kTileRows;
      const std::ptrdiff_t step = into.ascending ? static_cast<std::ptrdiff_t>(pitch) : -static_cast<std::ptrdiff_t>(pitch);
      const std::uint8_t* from = rows + 4 * static_cast<std::size_t>(x) +
                                 pitch * static_cast<std::size_t>(into.ascending ? start : start + n - 1);
      int j = 0;
      for (; j + 4 <= n; j += 4, from += 4 * step) {
        if (fetch) {
          for (int k = 0; k < 4; ++k) _mm_prefetch(reinterpret_cast<const char*>(from + k * step + ahead), _MM_HINT_T0);
        }
        const __m128i r0 = Load(from);
        const __m128i r1 = Load(from + step);
        const __m128i r2 = Load(from + 2 * step);
        const __m128i r3 = Load(from + 3 * step);
        const __m128i a = _mm_unpacklo_epi32(r0, r1);
        const __m128i b = _mm_unpacklo_epi32(r2, r3);
        const __m128i c = _mm_unpackhi_epi32(r0, r1);
        const __m128i d = _mm_unpackhi_epi32(r2, r3);
        StoreBgrOver(PixelOf(tile[0], j), _mm_unpacklo_epi64(a, b));
        StoreBgrOver(PixelOf(tile[1], j), _mm_unpackhi_epi64(a, b));
        StoreBgrOver(PixelOf(tile[2], j), _mm_unpacklo_epi64(c, d));
        StoreBgrOver(PixelOf(tile[3], j), _mm_unpackhi_epi64(c, d));
      }
      for (; j < n; ++j, from += step) {
        for (int k = 0; k < 4; ++k) CopyPixel(from + 4 * k, PixelOf(tile[k], j));
      }
      const int low = into.ascending ? into.firstColumn + start : into.firstColumn - (start + n - 1);
      for (int k = 0; k < 4; ++k) {
        WriteRun(PixelOf(into.firstRow + into.rowStep * (x + k), low), tile[k], 3 * static_cast<std::size_t>(n),
                 into.streamed);
      }
    }
  }
  if (into.streamed) _mm_sfence();
  return x;
}

}  // namespace

void CopyRun(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, bool streamed) {
  WriteRun(to, from, bytes, streamed);
}

void EndStreamedRuns() { _mm_sfence(); }

namespace {

#if defined(KAMVISTA_VECTOR_COPIES_CHOSEN)
#pragma GCC pop_options
#endif
#endif

bool VectorCopies() {
#if !defined(KAMVISTA_VECTOR_COPIES)
  return false;
#else
  if (heldToPlain.load(std::memory_order_relaxed)) return false;
#if defined(KAMVISTA_VECTOR_COPIES_CHOSEN)
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse2") != 0;
  }();
  return has;
#else
  return true;
#endif
#endif
}

}  // namespace

bool VectorCopiesUsed() { return VectorCopies(); }

void HoldToPlainCopies(bool hold) { heldToPlain.store(hold, std::memory_order_relaxed); }

void CopyRowMirrored(const std::uint8_t* from, std::size_t pixelBytes, std::uint8_t* to, int width) {
#if defined(KAMVISTA_VECTOR_COPIES)
  if (pixelBytes == 4 && VectorCopies()) {
    VectorRowMirrored(from, to, width);
    return;
  }
#endif
  PlainRowMirrored(from, pixelBytes, to, width, 0);
}

void CopyBandAsColumns(const std::uint8_t* rows, std::size_t pitch, std::size_t pixelBytes, int width,
                       int count, const ColumnsInto& into) {
  int x = 0;
#if defined(KAMVISTA_VECTOR_COPIES)
  if (pixelBytes == 4 && VectorCopies()) x = VectorColumns(rows, pitch, width, count, into);
#endif
  PlainColumns(rows, pitch, pixelBytes, width, count, into, x);
}

}  // namespace picture
