// Finds the EXIF block of a Fujifilm RAF file: that of the JPEG preview its header points to. The
// header is big-endian: the 16-byte signature "FUJIFILMCCD-RAW ", a format version, the camera's ID
// and name, a directory version and 20 more bytes, then the preview's offset and length.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"

namespace raf_layout {
constexpr char kSignature[] = "FUJIFILMCCD-RAW ";
constexpr std::uint64_t kPreviewOffsetField = 84;
constexpr std::uint64_t kPreviewLengthField = 88;
}  // namespace raf_layout

// The preview is read by the JPEG locator as a file of its own; the walker may read its TIFF data as
// far as the preview's end.
ExifLocation LocateRafExif(ByteSource& source, LocatorNote* note = nullptr);
