// WebP pictures through libwebp's decoder into a caller's 24-bit bottom-up BGR pixel memory, with the
// conventions of jpeg_decode.h: a request n of 1 to 8 reduces as ReducedSize says (libwebp scales
// while it decodes, so a reduced picture never exists at full size), the declared size is checked
// against a pixel bound before anything is allocated, false on any failure, nothing left behind.
// An animation is refused: the decoder library reads still pictures. Safe on any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "picture/jpeg_decode.h"
#include "picture/picture_bounds.h"

namespace picture {

// Decodes the file at `path` (code page 932 on Windows, read through the C runtime). Alpha is
// composited on `background` (0x00RRGGBB).
bool DecodeWebpFile(const char* path, int n, PixelTarget& target, std::uint64_t maxPixels = kMaxPicturePixels,
                    std::uint32_t background = 0xFFFFFF);

// The picture size the file's headers declare; nothing when it isn't a WebP picture.
std::optional<PixelSize> WebpFileSize(const char* path);

}  // namespace picture
