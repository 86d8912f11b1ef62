// Finds the EXIF block of a WebP file: the data of the EXIF chunk of an extended file (RIFF "WEBP"
// whose first chunk is VP8X), with or without a leading "Exif\0\0". Chunks are walked by their
// little-endian sizes, each padded to an even length, inside the RIFF size. The EXIF flag of VP8X is
// not required: a file whose writer left it clear still has its chunk read.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"

namespace webp_limits {
// Chunks looked at; an animation has one per frame, and the EXIF chunk comes after them.
constexpr std::uint32_t kMaxChunks = 65536;
}  // namespace webp_limits

ExifLocation LocateWebpExif(ByteSource& source, LocatorNote* note = nullptr);
