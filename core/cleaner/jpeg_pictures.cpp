/*
 * Splits a file into its pictures, one for a plain JPEG or several when an MPO index is found,
 * each with its own layout and end. The extended XMP helpers then work on one picture: the first
 * joins the scattered parts of each packet and returns the GUIDs of those holding GPS properties,
 * the second tells whether a segment belongs to one of them. Pictures and bodies are views into
 * the file's bytes, which must outlive them.
 */
#include "cleaner/jpeg_pictures.h"

#include <algorithm>
#include <map>

#include "cleaner/xmp_gps.h"

namespace cleaner {
namespace {

// After the extended XMP identifier: the full packet's MD5 in hex, its length, this part's offset.
constexpr std::size_t kGuidLength = 32;
// 35 + 32 + 8 = 75 bytes before a part's own text.
constexpr std::size_t kExtendedHeader = kExtendedXmpIdentifierLength + kGuidLength + 8;

// Offsets in the layout and the end count from this picture's first byte, not from the file's.
bool ReadPicture(const std::uint8_t* bytes, std::size_t size, Picture& picture, std::string& why) {
  picture.bytes = bytes;
  picture.size = size;
  if (!ReadJpegLayout(bytes, size, picture.layout, why)) return false;
  picture.end = FindPictureEnd(bytes, size, picture.layout.scan);
  return true;
}

}  // namespace

std::string_view Body(const Picture& picture, const JpegSegment& segment, std::size_t skip) {
  const std::size_t end = segment.start + segment.size;
  // Clamped to the segment's end, so a skip longer than the body gives an empty view.
  const std::size_t from = std::min(segment.body + skip, end);
  return {reinterpret_cast<const char*>(picture.bytes) + from, end - from};
}

bool ReadPictures(const std::uint8_t* file, std::size_t size, std::vector<Picture>& pictures, MpoIndex& index,
                  std::string& why) {
  pictures.assign(1, Picture());
  // The first picture is read over the whole file, because the index is found through its layout.
  if (!ReadPicture(file, size, pictures[0], why)) return false;
  index = ReadMpoIndex(file, size, pictures[0].layout);
  if (!index.found) return true;
  // The first picture is read again too, now within the bounds the index gives it.
  pictures.resize(index.pictures.size());
  for (std::size_t p = 0; p < index.pictures.size(); ++p) {
    if (!ReadPicture(file + index.pictures[p].start, index.pictures[p].size, pictures[p], why)) {
      if (p > 0) why = "a later picture of the MPO file: " + why;
      return false;
    }
  }
  return true;
}

std::vector<std::string> ExtendedXmpWithGps(const Picture& picture) {
  // Keyed by GUID, then by offset: the inner map puts the parts in order however the segments lie
  // in the file. Joining them before the search finds a property name that is split between two
  // segments.
  std::map<std::string, std::map<std::uint32_t, std::string_view>> parts;
  for (const JpegSegment& segment : picture.layout.segments) {
    if (segment.kind != SegmentKind::kExtendedXmp) continue;
    const std::string_view body = Body(picture, segment);
    if (body.size() < kExtendedHeader) continue;
    // The extra 4 passes the packet's full length, so the offset field starts at byte 71 of the
    // body.
    const std::uint8_t* offset = Data(body) + kExtendedXmpIdentifierLength + kGuidLength + 4;
    // Big-endian: 00 00 FF DC is 65500.
    const std::uint32_t at = std::uint32_t{offset[0]} << 24 | std::uint32_t{offset[1]} << 16 |
                             std::uint32_t{offset[2]} << 8 | offset[3];
    parts[std::string(body.substr(kExtendedXmpIdentifierLength, kGuidLength))][at] =
        body.substr(kExtendedHeader);
  }
  std::vector<std::string> withGps;
  for (const auto& [guid, pieces] : parts) {
    std::string packet;
    for (const auto& piece : pieces) packet.append(piece.second);
    if (HoldsXmpGps(packet)) withGps.push_back(guid);
  }
  return withGps;
}

// The segment's kind is not looked at, so ask only about extended XMP segments. One too short for
// the header is part of no packet, matching how the parts are gathered above.
bool IsPartOf(const Picture& picture, const JpegSegment& segment, const std::vector<std::string>& guids) {
  const std::string_view body = Body(picture, segment);
  if (body.size() < kExtendedHeader) return false;
  const std::string_view guid = body.substr(kExtendedXmpIdentifierLength, kGuidLength);
  return std::find(guids.begin(), guids.end(), guid) != guids.end();
}

}  // namespace cleaner
