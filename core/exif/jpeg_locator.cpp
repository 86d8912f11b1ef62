#include "exif/jpeg_locator.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;  // also the fill byte
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kTem = 0x01;
constexpr std::uint8_t kFirstRestart = 0xD0;
constexpr std::uint8_t kLastRestart = 0xD7;

// "Exif" and the zero byte that ends it; the identifier's sixth byte, a pad, is not looked at.
constexpr char kExifIdentifier[] = "Exif";
constexpr std::size_t kIdentifierLength = sizeof kExifIdentifier;  // with the zero byte
constexpr std::size_t kIdentifierWithPad = 6;
// The walker may read the two bytes after the segment too (in a whole file, the next marker's), so a
// value that ends up to two bytes past the segment is still listed.
constexpr std::size_t kBytesAfterSegment = 2;

// Markers that stand alone, without a length (TEM, the restart markers; a second SOI is taken as one
// too): stepped over.
bool StandsAlone(std::uint8_t code) {
  return code == kTem || code == kStartOfImage || (code >= kFirstRestart && code <= kLastRestart);
}

ExifLocation Failed(ExifReadFailure failure) {
  ExifLocation location;
  location.failure = failure;
  return location;
}

// The headers of the segments, read through the source; a fetch only when a look leaves what the
// last one lent.
class Cursor {
 public:
  explicit Cursor(ByteSource& source) : source_(source) {}

  // The `length` bytes at `offset`, or null when the file ends first.
  const std::uint8_t* At(std::uint64_t offset, std::size_t length) {
    if (offset < start_ || offset - start_ > lent_.length || length > lent_.length - (offset - start_)) {
      start_ = offset;
      lent_ = source_.Fetch(offset, length);
      if (lent_.length < length) return nullptr;
    }
    return lent_.data + (offset - start_);
  }

 private:
  ByteSource& source_;
  std::uint64_t start_ = 0;
  LentBytes lent_;
};

}  // namespace

ExifLocation LocateJpegExif(ByteSource& source) {
  Cursor cursor(source);
  const std::uint8_t* soi = cursor.At(0, 2);
  if (!soi || soi[0] != kMarkerStart || soi[1] != kStartOfImage) return Failed(ExifReadFailure::kNotJpeg);

  std::uint64_t at = 2;
  for (std::uint32_t markers = 0;;) {
    // The marker: 0xFF, any number of fill bytes 0xFF, then its code.
    const std::uint8_t* first = cursor.At(at, 1);
    if (!first) return Failed(ExifReadFailure::kEndsBeforeExif);
    if (*first != kMarkerStart) return Failed(ExifReadFailure::kBadMarker);
    std::uint8_t code = kMarkerStart;
    while (code == kMarkerStart) {
      if (++markers > kMostMarkersBeforeExif) return Failed(ExifReadFailure::kTooManyMarkers);
      const std::uint8_t* next = cursor.At(++at, 1);
      if (!next) return Failed(ExifReadFailure::kEndsBeforeExif);
      code = *next;
    }
    ++at;
    if (code == 0) return Failed(ExifReadFailure::kBadMarker);  // FF 00 is a byte of scan data
    if (code == kStartOfScan || code == kEndOfImage) return Failed(ExifReadFailure::kNoExif);
    if (StandsAlone(code)) continue;

    const std::uint8_t* lengthBytes = cursor.At(at, 2);
    if (!lengthBytes) return Failed(ExifReadFailure::kEndsBeforeExif);
    // Big-endian, counting its own two bytes.
    const unsigned length = lengthBytes[0] * 256u + lengthBytes[1];
    if (code == kApp1) {
      // An identifier that the file ends inside is no EXIF segment's: the walk goes on to the end.
      const std::uint8_t* identifier = cursor.At(at + 2, kIdentifierLength);
      if (identifier && std::memcmp(identifier, kExifIdentifier, kIdentifierLength) == 0) {
        // The identifier and its pad need a length of 8; below it there is no TIFF data and the
        // read size would be negative. The identifier is looked for past so short a length all the
        // same: such a segment is a damaged EXIF segment, not some other APP1.
        if (length < 2 + kIdentifierWithPad) return Failed(ExifReadFailure::kSegmentLength);
        ExifLocation location;
        location.tiffOffset = at + 2 + kIdentifierWithPad;
        location.tiffLength = length - 2 - kIdentifierWithPad + kBytesAfterSegment;
        location.blockEnd = at + length;
        return location;
      }
    }
    if (length < 2) return Failed(ExifReadFailure::kBadMarker);
    at += length;
  }
}
