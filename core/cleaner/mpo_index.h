// The pictures of an MPO (a camera's 3D pair, a panorama's parts): the MP Index IFD in the first
// picture's APP2 "MPF" segment lists each with its size and its offset from that segment's TIFF header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cleaner/jpeg_layout.h"

namespace cleaner {

struct MpoPicture {
  std::size_t start = 0;  // in the file
  std::size_t size = 0;
  std::size_t entryAt = 0;  // its MP entry's place in the file, whose size and offset fields follow its first 4 bytes
};

struct MpoIndex {
  bool found = false;        // the first picture has an MP Index IFD with entries
  bool littleEndian = true;  // of the MPF block
  std::size_t tiffStart = 0;  // the MPF block's TIFF header, from which the offsets count
  std::size_t segment = 0;    // the MPF segment's index among the first picture's segments
  std::vector<MpoPicture> pictures;  // the first one first, then by offset; each inside the file, none overlapping
};

// The index of the file whose first picture's segments `layout` holds; found stays false when there
// is none or it does not lay its pictures out one after another inside the file (copied as it is).
MpoIndex ReadMpoIndex(const std::uint8_t* file, std::size_t size, const JpegLayout& layout);

// Writes a picture's size and offset into the MP entry at `entryAt` of the MPF block whose TIFF header
// is at `tiffStart`, in `file`.
void WriteMpoEntry(std::uint8_t* file, std::size_t entryAt, bool littleEndian, std::uint32_t size,
                   std::uint32_t offset);

}  // namespace cleaner
