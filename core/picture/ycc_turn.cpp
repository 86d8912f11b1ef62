#include "picture/ycc_turn.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The one pass is written for AVX2, which the library's own conversion uses where the processor has
// it: with less, it would be slower than the library's conversion and the turn after it. Both builds
// are made for processors that may lack it, so it is compiled for AVX2 alone and taken only where
// the processor says it has it.
#if defined(__x86_64__) || defined(__i386__)
#define KAMVISTA_YCC_TURNS 1
#include <immintrin.h>
#endif

namespace picture {
namespace {

// The library's conversion, as its tables hold it: the factors of ITU-R BT.601 scaled by 2^16 and
// rounded, each chroma term rounded on its own, then added to luma and clamped.
std::uint8_t Clamped(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void YccPixel(int y, int cb, int cr, std::uint8_t* bgr) {
  cb -= 128;
  cr -= 128;
  bgr[0] = Clamped(y + ((116130 * cb + 32768) >> 16));
  bgr[1] = Clamped(y + ((-22554 * cb - 46802 * cr + 32768) >> 16));
  bgr[2] = Clamped(y + ((91881 * cr + 32768) >> 16));
}

#if defined(KAMVISTA_YCC_TURNS)
// Outside the code compiled for AVX2, which must not run before the answer is known.
bool HasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

// Each function of the one pass is compiled for AVX2 (an attribute both compilers take).
#define KAMVISTA_AVX2 __attribute__((target("avx2")))

// Bytes a transposed row holds: a band's rows, and the 16 more that a run's first pixel taken on its
// own shifts the reading by, rounded up to a whole transpose.
constexpr int kTilePitch = kMaxYccBandRows + 32;

// The steps below keep their values in registers only when they are part of the loop that uses them.
#define KAMVISTA_INLINE inline __attribute__((always_inline)) KAMVISTA_AVX2

KAMVISTA_INLINE __m128i Load16(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Two blocks of 16 rows by 16 bytes turned into 16 columns each, one block in each half of the
// registers: row i of the low block starts at low[i] + lowAt, of the high one at high[i] + highAt;
// column c lands at lowOut + c * kTilePitch and highOut + c * kTilePitch.
KAMVISTA_AVX2 void Transpose16(const std::uint8_t* const* low, std::size_t lowAt,
                               const std::uint8_t* const* high, std::size_t highAt, std::uint8_t* lowOut,
                               std::uint8_t* highOut) {
  __m256i r[16];
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    r[i] =
        _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(low[i] + lowAt)), Load16(high[i] + highAt), 1);
  }
  // a[h + i]: columns h to h + 7 of rows 2i and 2i + 1, a column a word.
  __m256i a[16];
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i) {
    a[i] = _mm256_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
    a[8 + i] = _mm256_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
  }
  // b[4g + q]: columns 4g to 4g + 3 of rows 4q to 4q + 3, a column a double word.
  __m256i b[16];
#pragma GCC unroll 2
  for (int h = 0; h < 16; h += 8) {
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      b[h + q] = _mm256_unpacklo_epi16(a[h + 2 * q], a[h + 2 * q + 1]);
      b[h + 4 + q] = _mm256_unpackhi_epi16(a[h + 2 * q], a[h + 2 * q + 1]);
    }
  }
  // c[4g + 2o + t]: columns 4g + 2t and 4g + 2t + 1 of rows 8o to 8o + 7, a column a quad word.
  __m256i c[16];
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) {
#pragma GCC unroll 2
    for (int o = 0; o < 2; ++o) {
      c[4 * g + 2 * o] = _mm256_unpacklo_epi32(b[4 * g + 2 * o], b[4 * g + 2 * o + 1]);
      c[4 * g + 2 * o + 1] = _mm256_unpackhi_epi32(b[4 * g + 2 * o], b[4 * g + 2 * o + 1]);
    }
  }
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) {
#pragma GCC unroll 2
    for (int t = 0; t < 2; ++t) {
      const __m256i even = _mm256_unpacklo_epi64(c[4 * g + t], c[4 * g + 2 + t]);
      const __m256i odd = _mm256_unpackhi_epi64(c[4 * g + t], c[4 * g + 2 + t]);
      const std::size_t column = 4 * g + 2 * t;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lowOut + column * kTilePitch),
                       _mm256_castsi256_si128(even));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(highOut + column * kTilePitch),
                       _mm256_extracti128_si256(even, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(lowOut + (column + 1) * kTilePitch),
                       _mm256_castsi256_si128(odd));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(highOut + (column + 1) * kTilePitch),
                       _mm256_extracti128_si256(odd, 1));
    }
  }
}

// A 32-bit lane of two 16-bit factors, for a product summed over a pair of samples.
KAMVISTA_INLINE __m256i Factors(int low, int high) {
  return _mm256_set1_epi32(
      static_cast<int>((static_cast<std::uint32_t>(high) << 16) | static_cast<std::uint16_t>(low)));
}

// The sums of each pair of 16-bit samples times `factors`, plus `add`, shifted down 16: exactly the
// library's rounded products, back in 16 bits and in the samples' order.
KAMVISTA_INLINE __m256i Scaled(__m256i first, __m256i second, __m256i factors, __m256i add) {
  const __m256i low = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), factors), add), 16);
  const __m256i high = _mm256_srai_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), factors), add), 16);
  return _mm256_packs_epi32(low, high);
}

// What 16 chroma samples add to luma in each channel, as 16-bit words in the samples' order. The
// factors above 2^15 are split into a whole multiple of 2^16, added as the sample itself, and the
// rest: the library's rounding of the sum is then the rounding of the rest.
struct Terms {
  __m256i blue, green, red;
};

KAMVISTA_INLINE Terms TermsOf(const std::uint8_t* cb, const std::uint8_t* cr) {
  const __m256i centre = _mm256_set1_epi16(128);
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i u = _mm256_sub_epi16(_mm256_cvtepu8_epi16(Load16(cb)), centre);
  const __m256i v = _mm256_sub_epi16(_mm256_cvtepu8_epi16(Load16(cr)), centre);
  // 1.772 = 2 - 0.228; 1.402 = 1 + 0.402; -0.71414 = -1 + 0.28586. A single product rounded as the
  // library rounds it, (s f + 2^15) >> 16, is ((2s f) >> 16, plus 1) >> 1: the high half of the
  // doubled sample's product.
  const __m256i u2 = _mm256_add_epi16(u, u);
  const __m256i v2 = _mm256_add_epi16(v, v);
  const __m256i blue =
      _mm256_srai_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(u2, _mm256_set1_epi16(-14942)), one), 1);
  const __m256i red =
      _mm256_srai_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(v2, _mm256_set1_epi16(26345)), one), 1);
  const __m256i green = Scaled(u, v, Factors(-22554, 18734), _mm256_set1_epi32(32768));
  return {_mm256_add_epi16(blue, u2), _mm256_sub_epi16(green, v), _mm256_add_epi16(red, v)};
}

// Each of 16 words twice: the first eight doubled in the first register, the rest in the second.
KAMVISTA_INLINE void Doubled(__m256i v, __m256i* first, __m256i* second) {
  v = _mm256_permute4x64_epi64(v, 0xD8);
  *first = _mm256_unpacklo_epi16(v, v);
  *second = _mm256_unpackhi_epi16(v, v);
}

// Output byte t of 16 pixels' 48 takes channel t % 3 of pixel t / 3: which byte of a channel's 16
// goes to bytes 16k to 16k + 15, in both halves of a register, the others zero.
struct ShuffleTable {
  alignas(32) std::int8_t bytes[3][3][32];
};
constexpr ShuffleTable MakeShuffles() {
  ShuffleTable table{};
  for (int k = 0; k < 3; ++k) {
    for (int channel = 0; channel < 3; ++channel) {
      for (int i = 0; i < 32; ++i) {
        const int t = 16 * k + i % 16;
        table.bytes[k][channel][i] = static_cast<std::int8_t>(t % 3 == channel ? t / 3 : -128);
      }
    }
  }
  return table;
}
constexpr ShuffleTable kShuffles = MakeShuffles();

KAMVISTA_INLINE __m256i Shuffle(int k, int channel) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(kShuffles.bytes[k][channel]));
}

// 32 pixels of BGR from each channel's 16-bit sums, pixels 0-15 in the first register of a pair and
// 16-31 in the second.
KAMVISTA_INLINE void Store32(const __m256i (&sums)[3][2], std::uint8_t* out) {
  __m256i channel[3];
  for (int c = 0; c < 3; ++c) {
    channel[c] = _mm256_permute4x64_epi64(_mm256_packus_epi16(sums[c][0], sums[c][1]), 0xD8);
  }
  __m256i part[3];
  for (int k = 0; k < 3; ++k) {
    part[k] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(channel[0], Shuffle(k, 0)),
                                              _mm256_shuffle_epi8(channel[1], Shuffle(k, 1))),
                              _mm256_shuffle_epi8(channel[2], Shuffle(k, 2)));
  }
  // The halves hold the first and the second 16 pixels' parts; in memory, one after the other.
  __m256i* to = reinterpret_cast<__m256i*>(out);
  _mm256_storeu_si256(to, _mm256_permute2x128_si256(part[0], part[1], 0x20));
  _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(part[2], part[0], 0x30));
  _mm256_storeu_si256(to + 2, _mm256_permute2x128_si256(part[1], part[2], 0x31));
}

// `count` pixels of kRuns luma runs sharing their chroma runs: pixel j's chroma is sample
// (j + phase) / down. Works in whole steps of 32 pixels, reading past `count`, and writing past it
// too unless kExact.
template <int kRuns, bool kExact = false>
KAMVISTA_INLINE void ConvertRuns(const std::uint8_t* const* luma, const std::uint8_t* cb,
                                 const std::uint8_t* cr, int count, int down, int phase,
                                 std::uint8_t* const* out) {
  int start = 0;
  if (phase != 0) {
    // A first pixel with a chroma sample to itself; the rest pair up from the next one.
    for (int k = 0; k < kRuns; ++k) YccPixel(luma[k][0], cb[0], cr[0], out[k]);
    start = 1;
    ++cb;
    ++cr;
  }
  for (int j = start; j < count; j += 32) {
    const int c = (j - start) / down;
    __m256i terms[3][2];
    if (down == 2) {
      const Terms t = TermsOf(cb + c, cr + c);
      Doubled(t.blue, &terms[0][0], &terms[0][1]);
      Doubled(t.green, &terms[1][0], &terms[1][1]);
      Doubled(t.red, &terms[2][0], &terms[2][1]);
    } else {
      const Terms first = TermsOf(cb + c, cr + c);
      const Terms second = TermsOf(cb + c + 16, cr + c + 16);
      terms[0][0] = first.blue, terms[0][1] = second.blue;
      terms[1][0] = first.green, terms[1][1] = second.green;
      terms[2][0] = first.red, terms[2][1] = second.red;
    }
    for (int k = 0; k < kRuns; ++k) {
      const __m256i y0 = _mm256_cvtepu8_epi16(Load16(luma[k] + j));
      const __m256i y1 = _mm256_cvtepu8_epi16(Load16(luma[k] + j + 16));
      __m256i sums[3][2];
      for (int channel = 0; channel < 3; ++channel) {
        sums[channel][0] = _mm256_add_epi16(y0, terms[channel][0]);
        sums[channel][1] = _mm256_add_epi16(y1, terms[channel][1]);
      }
      std::uint8_t* const to = out[k] + 3 * static_cast<std::size_t>(j);
      if (kExact && count - j < 32) {
        std::uint8_t last[96];
        Store32(sums, last);
        std::memcpy(to, last, 3 * static_cast<std::size_t>(count - j));
      } else {
        Store32(sums, to);
      }
    }
  }
}

KAMVISTA_AVX2 void TurnBand(const YccBand& band, const ColumnsInto& into) {
  const int count = band.count;
  const bool ascending = into.ascending;
  // Whole steps of 32, and the shift of a run whose first pixel has a chroma sample to itself: when
  // the band is read from its last row up and the last row starts a chroma row.
  const int steps = (count + 31) & ~31;
  const int phase = band.down == 2 && !ascending && count % 2 == 1 ? 1 : 0;

  // The band's rows in the order of the upright runs, the last one repeated where the steps read on.
  const std::uint8_t* luma[kTilePitch];
  const int lumaRows = steps + 16;
  for (int j = 0; j < lumaRows; ++j) {
    const int i = j < count ? j : count - 1;
    luma[j] = band.luma[ascending ? i : count - 1 - i];
  }
  const std::uint8_t* cb[kTilePitch];
  const std::uint8_t* cr[kTilePitch];
  const int chromaCount = (count - 1) / band.down + 1;
  const int chromaRows = band.down == 2 ? steps / 2 + 16 : steps;
  for (int m = 0; m < chromaRows; ++m) {
    const int i = m < chromaCount ? m : chromaCount - 1;
    const int from = ascending ? i : chromaCount - 1 - i;
    cb[m] = band.cb[from];
    cr[m] = band.cr[from];
  }

  // 32 stored columns at a time, each a transposed row of the tiles.
  alignas(16) std::uint8_t lumaT[32][kTilePitch];
  alignas(16) std::uint8_t cbT[32][kTilePitch];
  alignas(16) std::uint8_t crT[32][kTilePitch];
  alignas(16) std::uint8_t run[2][3 * (kTilePitch + 32)];
  std::uint8_t* const runs[2] = {run[0], run[1]};
  const int low = ascending ? into.firstColumn : into.firstColumn - (count - 1);
  const std::size_t runBytes = 3 * static_cast<std::size_t>(count);
  for (int x0 = 0; x0 < band.width; x0 += 32) {
    const int strip = band.width - x0 < 32 ? band.width - x0 : 32;
    const std::size_t at = static_cast<std::size_t>(x0);
    for (int g = 0; g < lumaRows; g += 16)
      Transpose16(luma + g, at, luma + g, at + 16, &lumaT[0][g], &lumaT[16][g]);
    if (band.across == 2) {
      for (int g = 0; g < chromaRows; g += 16)
        Transpose16(cb + g, at / 2, cr + g, at / 2, &cbT[0][g], &crT[0][g]);
    } else {
      for (int g = 0; g < chromaRows; g += 16) {
        Transpose16(cb + g, at, cb + g, at + 16, &cbT[0][g], &cbT[16][g]);
        Transpose16(cr + g, at, cr + g, at + 16, &crT[0][g], &crT[16][g]);
      }
    }
    for (int k = 0; k < strip;) {
      const int m = k / band.across;
      std::uint8_t* const row =
          into.firstRow + into.rowStep * (x0 + k) + 3 * static_cast<std::ptrdiff_t>(low);
      if (band.across == 2 && k + 1 < strip) {
        // Two neighbouring stored columns share their chroma: its terms are worked out once.
        const std::uint8_t* const pair[2] = {lumaT[k], lumaT[k + 1]};
        ConvertRuns<2>(pair, cbT[m], crT[m], count, band.down, phase, runs);
        CopyRun(row, run[0], runBytes, into.streamed);
        CopyRun(row + into.rowStep, run[1], runBytes, into.streamed);
        k += 2;
      } else {
        const std::uint8_t* const one[1] = {lumaT[k]};
        ConvertRuns<1>(one, cbT[m], crT[m], count, band.down, phase, runs);
        CopyRun(row, run[0], runBytes, into.streamed);
        k += 1;
      }
    }
  }
  if (into.streamed) EndStreamedRuns();
}

// The room in front of a reversed row that its last step writes into.
constexpr std::size_t kReversedSlack = 32;

// to[u] = from[n - 1 - u] for u below n, in steps of 32 read from `from` on (past n) and written
// backwards from to + n, down to kReversedSlack bytes before `to`.
KAMVISTA_INLINE void Reversed(const std::uint8_t* from, int n, std::uint8_t* to) {
  const __m256i backwards = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13,
                                             12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  for (int i = 0; i < n; i += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + n - i - 32),
                        _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, backwards), 0x4E));
  }
}

// Each reversed row of the working memory: its slack, the row, and what the conversion's whole steps
// read past it.
std::size_t ReversedPitch(int width) {
  return (kReversedSlack + static_cast<std::size_t>(width) + 96 + 31) & ~std::size_t{31};
}

KAMVISTA_AVX2 void MirrorBand(const YccBand& band, std::uint8_t* const* rows) {
  const int width = band.width;
  const int chromaWidth = (width - 1) / band.across + 1;
  // Read from its right end, a row of odd width starts with a pixel whose chroma sample is its own.
  const int phase = band.across == 2 && width % 2 == 1 ? 1 : 0;
  const std::size_t pitch = ReversedPitch(width);
  std::uint8_t* const luma[2] = {band.scratch + kReversedSlack, band.scratch + pitch + kReversedSlack};
  std::uint8_t* const cb = band.scratch + 2 * pitch + kReversedSlack;
  std::uint8_t* const cr = band.scratch + 3 * pitch + kReversedSlack;
  for (int i = 0; i < band.count; i += band.down) {
    Reversed(band.cb[i / band.down], chromaWidth, cb);
    Reversed(band.cr[i / band.down], chromaWidth, cr);
    Reversed(band.luma[i], width, luma[0]);
    if (band.down == 2 && i + 1 < band.count) {
      // The two rows of a chroma row share its terms.
      Reversed(band.luma[i + 1], width, luma[1]);
      ConvertRuns<2, true>(luma, cb, cr, width, band.across, phase, rows + i);
    } else {
      ConvertRuns<1, true>(luma, cb, cr, width, band.across, phase, rows + i);
    }
  }
}

#undef KAMVISTA_INLINE
#undef KAMVISTA_AVX2
#endif

}  // namespace

bool YccTurnsUsed() {
#if defined(KAMVISTA_YCC_TURNS)
  return VectorCopiesUsed() && HasAvx2();
#else
  return false;
#endif
}

void YccBandAsColumns(const YccBand& band, const ColumnsInto& into) {
#if defined(KAMVISTA_YCC_TURNS)
  if (band.count > 0 && band.width > 0) TurnBand(band, into);
#else
  (void)band;
  (void)into;
#endif
}

std::size_t YccMirrorBytes(int width) {
#if defined(KAMVISTA_YCC_TURNS)
  return 4 * ReversedPitch(width);
#else
  (void)width;
  return 0;
#endif
}

void YccBandMirrored(const YccBand& band, std::uint8_t* const* rows) {
#if defined(KAMVISTA_YCC_TURNS)
  if (band.count > 0 && band.width > 0) MirrorBand(band, rows);
#else
  (void)band;
  (void)rows;
#endif
}

}  // namespace picture
