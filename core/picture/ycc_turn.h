// The library's raw YCbCr rows converted to BGR and written as upright columns in one pass: for a
// photo on its side the colour conversion is work the decode does anyway, and doing it on the way
// into place leaves no converted band to read back. Exactly the library's own conversion (its
// integer tables, chroma replicated as its plain upsampling does), so the picture is the one it
// would have written, moved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/turn_rows.h"

namespace picture {

// A band of stored rows as the library's raw output gives them: `count` luma rows, and chroma rows
// of which each covers `down` luma rows (1 or 2), each chroma sample `across` luma samples (1 or
// 2). The first row is the first of a chroma row. Every row is readable 32 bytes past what the
// picture uses of it, and each list holds a row for every index below its count.
struct YccBand {
  const std::uint8_t* const* luma;
  const std::uint8_t* const* cb;
  const std::uint8_t* const* cr;
  int across;
  int down;
  int width;  // pixels a stored row
  int count;
  // For rows that stay rows: working memory of YccMirrorBytes(width) bytes; null otherwise.
  std::uint8_t* scratch = nullptr;
};

// The most rows a band may have.
constexpr int kMaxYccBandRows = 256;

// Whether the processor has what the one pass needs (AVX2) and the copies are not held to the plain
// ones: otherwise the library converts and the band is turned as converted rows.
bool YccTurnsUsed();

// Writes the band's stored column x as a run of upright row pixels, as CopyBandAsColumns places
// converted rows. Only where YccTurnsUsed().
void YccBandAsColumns(const YccBand& band, const ColumnsInto& into);

// Writes the band's stored row i mirrored into upright row rows[i], its width's pixels exactly:
// orientations 2 and 3. Only where YccTurnsUsed().
std::size_t YccMirrorBytes(int width);
void YccBandMirrored(const YccBand& band, std::uint8_t* const* rows);

}  // namespace picture
