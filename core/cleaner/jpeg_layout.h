// A JPEG file as the cleaner takes it apart: the marker segments before the first scan, each with
// what it holds, and the rest from the first SOS on, which is copied as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cleaner {

enum class SegmentKind {
  kExif,         // APP1 "Exif\0"
  kXmp,          // APP1 "http://ns.adobe.com/xap/1.0/\0"
  kExtendedXmp,  // APP1 "http://ns.adobe.com/xmp/extension/\0"
  kIptc,         // APP13 (Photoshop's image resources, IPTC among them)
  kComment,      // COM
  kPicture,      // everything else: tables, frame headers, JFIF, ICC, Adobe, MPF, standalone markers
};

struct JpegSegment {
  std::size_t start = 0;  // its first byte: the fill bytes before its marker are its own
  std::size_t size = 0;   // up to the next segment
  std::size_t body = 0;   // past its marker and length (its end for a standalone marker)
  std::uint8_t marker = 0;
  SegmentKind kind = SegmentKind::kPicture;
};

struct JpegLayout {
  std::vector<JpegSegment> segments;  // after SOI, up to the first SOS
  std::size_t scan = 0;               // the first SOS marker's place: from there on the file is copied
  bool sawFrame = false;              // a SOFn came before it
};

// Lengths of the identifiers the kinds are told by, with their zero byte.
constexpr std::size_t kExifIdentifierLength = 6;  // "Exif", a zero byte and the pad
constexpr std::size_t kXmpIdentifierLength = 29;
constexpr std::size_t kExtendedXmpIdentifierLength = 35;

// Takes the file apart; false with why, in words for the tool's message, when it is not a JPEG whose
// segments lead to a scan.
bool ReadJpegLayout(const std::uint8_t* file, std::size_t size, JpegLayout& layout, std::string& why);

// Where the picture whose first scan begins at `scan` ends: past its EOI marker, found by walking the
// entropy-coded data of its scans (a 0xFF there is followed by a zero byte or is a restart marker) and
// the segments between them; `size` when the file ends first.
std::size_t FindPictureEnd(const std::uint8_t* file, std::size_t size, std::size_t scan);

}  // namespace cleaner
