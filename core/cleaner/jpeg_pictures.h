// The pictures of a JPEG file taken apart, what the cleaner and its check both look at: the one of a
// plain JPEG, each of an MPO's, with their segments, and the metadata in them that gives the position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cleaner/jpeg_layout.h"
#include "cleaner/mpo_index.h"
#include "cleaner/xmp_gps.h"

namespace cleaner {

struct Picture {
  const std::uint8_t* bytes = nullptr;  // from its SOI
  std::size_t size = 0;
  JpegLayout layout;
  std::size_t end = 0;  // past its EOI (its size when it has none); what follows is no picture's
};

// The pictures of a file: its MPO index's, or the whole file as one; false with why. What follows the
// last one (after a plain JPEG's EOI, after an MPO's last picture) is a trailer: a phone's motion-photo
// video, a maker's own block.
bool ReadPictures(const std::uint8_t* file, std::size_t size, std::vector<Picture>& pictures, MpoIndex& index,
                  std::string& why);

// A segment's body, `skip` bytes in.
std::string_view Body(const Picture& picture, const JpegSegment& segment, std::size_t skip = 0);

// The TIFF block of an EXIF segment, from the header past "Exif\0\0" to the segment's end.
inline std::string_view TiffOf(const Picture& picture, const JpegSegment& segment) {
  return Body(picture, segment, kExifIdentifierLength);
}

// The packet of an XMP segment.
inline std::string_view PacketOf(const Picture& picture, const JpegSegment& segment) {
  return Body(picture, segment, kXmpIdentifierLength);
}

inline const std::uint8_t* Data(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// The GUIDs of the picture's extended XMP whose packet, put together from its parts in the order of
// their offsets, holds a GPS property.
std::vector<std::string> ExtendedXmpWithGps(const Picture& picture);

// Whether the extended XMP segment is a part of one of those.
bool IsPartOf(const Picture& picture, const JpegSegment& segment, const std::vector<std::string>& guids);

}  // namespace cleaner
