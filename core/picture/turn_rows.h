// The copying behind TurnedTarget: stored rows written mirrored, or as columns, into upright rows of
// 24-bit BGR. The decoder hands over rows of 3-byte (BGR) or 4-byte (BGRX) pixels; the 4-byte ones
// move as whole words, four pixels at a time, where the processor has the vector registers for it
// (asked at run time in the 32-bit build, which must run on processors without them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

// Whether the copies below move four-byte pixels through the processor's vector registers: where it
// has them (SSE2), unless held to the plain copies, as a test does to check both on one machine.
bool VectorCopiesUsed();
void HoldToPlainCopies(bool hold);

// `width` pixels of `from`, `pixelBytes` (3 or 4) apart, into `to` as BGR, the last one first.
void CopyRowMirrored(const std::uint8_t* from, std::size_t pixelBytes, std::uint8_t* to, int width);

// Where a band of stored rows goes when its rows become upright columns: stored column x lands in the
// upright row that starts at firstRow + x * rowStep, and in it the band's row i at pixel
// firstColumn + i (ascending) or firstColumn - i.
struct ColumnsInto {
  std::uint8_t* firstRow;
  std::ptrdiff_t rowStep;
  int firstColumn;
  bool ascending;
  // Whether the upright picture is far larger than the processor's caches: its runs then go straight
  // to memory.
  bool streamed;
};

// `count` stored rows of `width` pixels, `pitch` bytes apart, each pixel `pixelBytes` (3 or 4), written
// as columns.
void CopyBandAsColumns(const std::uint8_t* rows, std::size_t pitch, std::size_t pixelBytes, int width,
                       int count, const ColumnsInto& into);

// One band column's run of `bytes` into its upright row, streamed as ColumnsInto says; the caller
// ends its band with EndStreamedRuns. Only where VectorCopiesUsed().
void CopyRun(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes, bool streamed);
void EndStreamedRuns();

}  // namespace picture
