// Finds the EXIF block of a HEIF file (HEIC, AVIF, the .hif of cameras): the item of type "Exif" that
// the meta box's iinf names, at the bytes its iloc entry gives, in the file or in meta's idat. The item
// begins with a 4-byte big-endian offset from the end of that field to the TIFF header; phones put
// "Exif\0\0" between them, with the offset saying so.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"

namespace heif_limits {
// iinf entries and iloc items looked at; photos have a few hundred at most (tiles of a grid).
constexpr std::uint32_t kMaxItems = 4096;
// Extents of the Exif item, one in every file seen; they must follow one another in the file.
constexpr std::uint32_t kMaxExtents = 64;
// Brands of ftyp looked at for a HEIF one.
constexpr std::uint32_t kMaxBrands = 64;
// Where the TIFF header is not where the item's offset says (writers that leave the offset out,
// write 0 before "Exif\0\0", or put an APP1 marker and length first), it is looked for this far into
// the item.
constexpr std::size_t kHeaderSearch = 64;
}  // namespace heif_limits

// The file must begin with an ftyp box naming a HEIF or AVIF brand, major or compatible. The walker
// may read from the TIFF header to the item's end. The first item of type Exif in iinf is taken.
ExifLocation LocateHeifExif(ByteSource& source, LocatorNote* note = nullptr);
