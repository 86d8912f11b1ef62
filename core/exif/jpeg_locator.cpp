#include "exif/jpeg_locator.h"

#include <cstddef>
#include <cstring>

namespace {

// SOI, the APP1 marker and its length, and "Exif\0\0".
constexpr std::size_t kHeadSize = 12;

ExifLocation Failed(ExifReadFailure failure) {
  ExifLocation location;
  location.failure = failure;
  return location;
}

}  // namespace

ExifLocation LocateJpegExif(ByteSource& source) {
  const LentBytes lent = source.Fetch(0, kHeadSize);
  if (lent.length < kHeadSize) return Failed(ExifReadFailure::kTooShort);
  const std::uint8_t* head = lent.data;
  if (head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF || head[3] != 0xE1 ||
      std::memcmp(head + 6, "Exif", 4) != 0) {
    return Failed(ExifReadFailure::kNotExif);
  }
  // The length counts its own two bytes and the six of "Exif\0\0"; below 8 there is no TIFF data
  // and the read size would be negative.
  const unsigned segmentLength = head[4] * 256u + head[5];
  if (segmentLength < 8) return Failed(ExifReadFailure::kSegmentLength);
  ExifLocation location;
  location.tiffOffset = kHeadSize;
  location.tiffLength = segmentLength - 6;
  location.blockEnd = 4 + segmentLength;
  return location;
}
