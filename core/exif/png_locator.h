// Finds the EXIF block of a PNG file: the data of its eXIf chunk, before or after the image data.
// Chunks are walked by their lengths from the signature to IEND; a CRC is not checked, but a length
// is: each must lead to the next chunk's header (a type of four letters) or to the file's end.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"

namespace png_limits {
// Chunks looked at. libpng cuts the image data in 8 KiB chunks: this is past 500 MB of it.
constexpr std::uint32_t kMaxChunks = 65536;
}  // namespace png_limits

// The walker may read the chunk's data; a leading "Exif\0\0", which the format does not have but some
// writers copy from JPEG, is stepped over.
ExifLocation LocatePngExif(ByteSource& source, LocatorNote* note = nullptr);
