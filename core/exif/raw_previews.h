// The JPEG previews a raw camera file holds, which the viewer shows in place of the sensor data it
// cannot develop. TIFF-based raw files (DNG, CR2, NEF, ARW, RW2, ORF, PEF...): IFD0, the IFDs chained
// after it and the sub-IFDs (SubIFDs, 0x014A) of each, where a JPEGInterchangeFormat pair or a single
// strip compressed as JPEG (6, 7) holds a whole JPEG, and Panasonic's JpgFromRaw (0x002E) in IFD0.
// CR3: the THMB box in Canon's metadata box and the PRVW box in its preview box. RAF: the JPEG its
// header points to. Maker-note previews are not looked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "exif/byte_source.h"

struct RawPreview {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  // From the JPEG's own frame header, which is what the decoder goes by; the tags beside a preview
  // often give the sensor's size or none.
  int width = 0;
  int height = 0;
};

// The most previews one file yields: cameras write two or three.
constexpr std::size_t kMaxRawPreviews = 16;

// Every preview lying wholly inside the file that is a JPEG the decoder can take (8-bit baseline,
// extended or progressive, with its quantisation tables before its scan: the sensor data of a DNG or
// CR2, lossless JPEG, is not), each once, in the order found. Empty for a file of another kind.
std::vector<RawPreview> FindRawPreviews(ByteSource& source);

// The preview of most pixels (the longer of two alike), or of fewest (the shorter of two alike);
// null when there is none.
const RawPreview* LargestPreview(const std::vector<RawPreview>& previews);
const RawPreview* SmallestPreview(const std::vector<RawPreview>& previews);

// The frame header of the JPEG at [offset, offset + length): its size when it is one the decoder takes
// (as above); false otherwise. The markers before the scan are looked at, nothing after.
bool JpegFrameIn(ByteSource& source, std::uint64_t offset, std::uint64_t length, int& width, int& height);
