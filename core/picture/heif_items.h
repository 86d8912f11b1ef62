// What libheif would allocate from a HEIF file's own tables before any check of ours could run, read
// from the boxes alone: how many items the file declares (its iinf entry count; a grid decodes each of
// its tiles with a decoder of its own), and the canvas of each grid and overlay item, which libheif
// makes as large as the item's description says whatever its ispe property declares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

namespace picture {

struct HeifItemTables {
  std::uint32_t items = 0;
  // The largest canvas, in pixels, of the grid and overlay items whose descriptions could be read;
  // 0 without any. kUnknownCanvas when iinf's or iloc's table is too large to be a picture's (a
  // kibibyte an item is allowed, and 64 KiB in any case) or cannot be read.
  std::uint64_t largestCanvas = 0;
};
constexpr std::uint64_t kUnknownCanvas = ~std::uint64_t{0};

// Walks the top-level boxes of `file` (of `length` bytes) to meta, and in it to iinf and iloc. With
// more than maxItems items the count alone is told. Nothing when the boxes don't lead to iinf.
std::optional<HeifItemTables> ReadHeifItemTables(std::FILE* file, std::uint64_t length, std::uint32_t maxItems);

}  // namespace picture
