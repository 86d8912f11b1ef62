// Finds the EXIF block of a JPEG file: the TIFF data of its EXIF APP1 segment.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"

// The most markers (fill bytes counting as one each) looked at before the EXIF segment. A file holds a
// few dozen at most before its picture data (an ICC profile in up to 255 chunks is the most there is):
// a file of tiny segments by the hundred thousand ends here instead of being read to its end.
constexpr std::uint32_t kMostMarkersBeforeExif = 65536;

// Walks the marker segments from SOI on, each by its own length (APPn, COM, DQT, DHT, SOFn, DRI...),
// up to the first SOS or EOI: the first APP1 whose identifier is "Exif" and a zero byte is the EXIF
// segment, whatever comes before it (JFIF, ICC, Photoshop, an XMP APP1). Of an MPO, that is the first
// picture's. The walker may read the segment's TIFF data and the two bytes after the segment.
ExifLocation LocateJpegExif(ByteSource& source);
