/*
 * Walks a JPEG's markers in two stages. The first lists the segments before the first scan, sorts
 * them by what they hold and fails with a reason on anything malformed. The second starts at the
 * scan offset the first one found and looks for the end of the picture; it has no failure to
 * report and answers with the file's size when it cannot follow the markers to an EOI.
 */
#include "cleaner/jpeg_layout.h"

#include <cstring>

namespace cleaner {
namespace {

constexpr std::uint8_t kMarkerStart = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kApp13 = 0xED;
constexpr std::uint8_t kCommentMarker = 0xFE;
// A file has a few dozen segments before its scan; an ICC profile in 255 chunks is the most there is.
constexpr std::size_t kMostSegments = 65536;

// TEM, SOI and the restart markers RST0 to RST7 have no length field, so reading one after them
// would misplace every later segment.
bool StandsAlone(std::uint8_t code) { return code == 0x01 || code == kStartOfImage || (code >= 0xD0 && code <= 0xD7); }

// SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrame(std::uint8_t code) { return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC; }

bool Identified(const std::uint8_t* body, std::size_t length, const char* identifier, std::size_t size) {
  return length >= size && std::memcmp(body, identifier, size) == 0;
}

// An APP1 with none of the three identifiers falls through to kPicture. For EXIF five bytes are
// compared, so the pad byte after the zero may have any value.
SegmentKind KindOf(std::uint8_t marker, const std::uint8_t* body, std::size_t length) {
  if (marker == kApp1) {
    if (Identified(body, length, "Exif\0", 5)) return SegmentKind::kExif;
    if (Identified(body, length, "http://ns.adobe.com/xap/1.0/\0", kXmpIdentifierLength)) return SegmentKind::kXmp;
    if (Identified(body, length, "http://ns.adobe.com/xmp/extension/\0", kExtendedXmpIdentifierLength))
      return SegmentKind::kExtendedXmp;
  }
  if (marker == kApp13) return SegmentKind::kIptc;
  if (marker == kCommentMarker) return SegmentKind::kComment;
  return SegmentKind::kPicture;
}

}  // namespace

bool ReadJpegLayout(const std::uint8_t* file, std::size_t size, JpegLayout& layout, std::string& why) {
  // Clears what an earlier call left. After a failure the layout may be partly filled, so it
  // counts only when the result is true.
  layout = JpegLayout();
  if (size < 2 || file[0] != kMarkerStart || file[1] != kStartOfImage) {
    why = "not a JPEG file";
    return false;
  }
  std::size_t at = 2;
  while (layout.segments.size() < kMostSegments) {
    JpegSegment segment;
    segment.start = at;
    if (at >= size || file[at] != kMarkerStart) {
      why = at >= size ? "the file ends among its JPEG segments, before the picture data"
                       : "a damaged JPEG marker before the picture data";
      return false;
    }
    while (at < size && file[at] == kMarkerStart) ++at;
    if (at >= size) {
      why = "the file ends among its JPEG segments, before the picture data";
      return false;
    }
    // The loop above has passed any fill bytes, while start still points at the first 0xFF, so
    // they stay part of the segment.
    segment.marker = file[at++];
    // 0xFF followed by zero is an escaped data byte, which has a meaning only inside a scan.
    if (segment.marker == 0 || segment.marker == kEndOfImage) {
      why = segment.marker == 0 ? "a damaged JPEG marker before the picture data"
                                : "the JPEG file ends before its picture data";
      return false;
    }
    // The scan is not listed as a segment; its offset includes any fill bytes before the marker,
    // so no byte falls between the last segment and the scan.
    if (segment.marker == kStartOfScan) {
      layout.scan = segment.start;
      if (!layout.sawFrame) {
        why = "the JPEG file has no frame header before its picture data";
        return false;
      }
      return true;
    }
    if (StandsAlone(segment.marker)) {
      segment.body = at;
      segment.size = at - segment.start;
      layout.segments.push_back(segment);
      continue;
    }
    if (size - at < 2) {
      why = "the file ends among its JPEG segments, before the picture data";
      return false;
    }
    // Big-endian, and counting its own two bytes: 0x00 0x10 is 16, which leaves 14 bytes of body.
    // Less than 2 is therefore impossible.
    const std::size_t length = file[at] * 256u + file[at + 1];
    // Compared with the bytes left rather than by adding to the offset, which cannot overflow.
    if (length < 2 || length > size - at) {
      why = length < 2 ? "a damaged JPEG marker before the picture data"
                       : "the file ends among its JPEG segments, before the picture data";
      return false;
    }
    segment.body = at + 2;
    segment.kind = KindOf(segment.marker, file + segment.body, length - 2);
    // The offset still stands on the length field, so adding the length lands on the next marker.
    at += length;
    segment.size = at - segment.start;
    if (IsFrame(segment.marker)) layout.sawFrame = true;
    layout.segments.push_back(segment);
  }
  why = "more JPEG segments before the picture data than any photo has";
  return false;
}

// The outer loop steps over segments by their lengths, the inner one searches scan data for the
// next real marker. A file may have several scans with tables between them, so the end of one scan
// leads back to the outer loop.
std::size_t FindPictureEnd(const std::uint8_t* file, std::size_t size, std::size_t scan) {
  std::size_t at = scan;
  while (at < size && file[at] == kMarkerStart) {
    std::size_t code = at;
    while (code < size && file[code] == kMarkerStart) ++code;
    if (code >= size) break;
    const std::uint8_t marker = file[code];
    // With 0xFF at 1000 and 0xD9 at 1001 the result is 1002, the first offset past the picture.
    if (marker == kEndOfImage) return code + 1;
    if (StandsAlone(marker)) {
      at = code + 1;
      continue;
    }
    // Needs the marker code and both length bytes.
    if (size - code < 3) break;
    const std::size_t length = file[code + 1] * 256u + file[code + 2];
    if (length < 2 || length > size - code - 1) break;
    at = code + 1 + length;
    // Only a scan header is followed by data without a length; after other segments the next
    // marker comes at once.
    if (marker != kStartOfScan) continue;
    // The scan's data, up to the marker that ends it.
    for (;;) {
      const void* found = at < size ? std::memchr(file + at, kMarkerStart, size - at) : nullptr;
      if (!found) return size;
      at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - file);
      if (at + 1 >= size) return size;
      const std::uint8_t next = file[at + 1];
      // An escaped 0xFF or a restart marker belongs to the scan, so both bytes are passed.
      if (next == 0 || (next >= 0xD0 && next <= 0xD7)) {
        at += 2;
      } else if (next == kMarkerStart) {
        // Moves one byte only, so that in FF FF D9 the second 0xFF is tested together with D9.
        ++at;  // a fill byte before the marker
      } else {
        break;
      }
    }
  }
  return size;
}

}  // namespace cleaner
