// Which decoder a photo's picture goes to, from the file's first bytes, and the size a PNG, GIF or
// TIFF file declares, read without decoding it. No Windows header here: the viewer asks these before
// it hands a file to a decoder that holds the whole picture in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "exif/byte_source.h"
#include "exif/locate_exif.h"
#include "picture/jpeg_decode.h"
#include "picture/picture_bounds.h"

namespace picture {

enum class PictureDecoder {
  kJpeg,  // libjpeg: JPEG files, raw files (through their JPEG previews) and what nothing else claims
  kHeif,  // libheif: HEIC, HEIF, AVIF
  kWic,   // the system's imaging component: PNG, GIF, TIFF
  kWebp,  // libwebp
};

// GIF87a or GIF89a, from the file's first six bytes.
bool IsGif(ByteSource& source);

// The decoder for a file the first bytes of which say `container` (SniffContainer) or GIF (`gif`).
// TIFF and the raw formats share their header: a TIFF-headed file named .tif or .tiff is a picture of
// its own, any other (DNG, CR2, NEF, ARW, ORF, RW2...) a raw file, whose picture is its JPEG preview.
PictureDecoder DecoderFor(ExifContainer container, bool gif, std::string_view name);
// The same for the file at `path`, whose first bytes are read; kJpeg when it can't be read.
PictureDecoder DecoderForFile(const char* path);

// The largest picture the system's component is given: 8192 x 8192 or as many, below the bound of
// libheif and libwebp (kMaxPicturePixels). The component holds a picture whole, at up to eight bytes
// a pixel for a 16-bit picture with alpha (512 MiB here), which is what a 32-bit process can still
// find in one piece; a PNG, GIF or TIFF of a camera or a phone stays below 50 megapixels.
constexpr std::uint64_t kMaxSystemPicturePixels = std::uint64_t{1} << 26;

// The size of the first picture a PNG (its IHDR), GIF (the first image and the screen it is put on,
// whichever is larger each way) or TIFF (IFD0's width and length, either byte order) declares.
// Nothing for other files, for a header cut short, and for a side of 0.
std::optional<PixelSize> DeclaredSize(ByteSource& source);
// The same for the file at `path`; nothing when it can't be read.
std::optional<PixelSize> DeclaredFileSize(const char* path);

}  // namespace picture
