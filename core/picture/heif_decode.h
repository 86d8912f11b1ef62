// HEIF pictures (HEIC, AVIF) through libheif into a caller's 24-bit bottom-up BGR pixel memory, with
// the conventions of jpeg_decode.h: a request n of 1 to 8 reduces as ReducedSize says, a bound on the
// pixels is checked before anything big is allocated, false on any failure, nothing left behind.
// The container's own transformations (irot, imir, clap) are applied: the output is upright. Safe to
// call from any thread, several at once.
#pragma once

#include <cstdint>
#include <optional>

#include "picture/jpeg_decode.h"
#include "picture/picture_bounds.h"

namespace picture {

enum class HeifImage { kThumbnail, kPrimary };  // kThumbnail falls back to the primary picture

// More items than this and the file is refused before libheif reads it: a grid decodes each of its
// tiles with a decoder of its own, so 10,000 one-pixel tiles cost seconds while declaring nothing
// large. Phones' grids have some 50 tiles of 512 x 512, and the largest photos at 256 x 256 tiles
// under 2,000.
constexpr std::uint32_t kMaxHeifItems = 2048;

// Decodes the file at `path` (code page 932 on Windows, opened through the C runtime): its thumbnail
// item, or the primary picture. The picture as displayed (turned, mirrored, cropped) must have at most
// maxPixels pixels, else it is refused before decoding. Alpha, and the 16-bit pictures' colour brought
// to 8 bits, is composited on `background` (0x00RRGGBB).
bool DecodeHeifFile(const char* path, HeifImage which, int n, PixelTarget& target,
                    std::uint64_t maxPixels = kMaxPicturePixels, std::uint32_t background = 0xFFFFFF);

// The primary picture's size as displayed (width and height swapped by a quarter turn), read without
// decoding, or the thumbnail item's where `which` asks for that and there is one; nothing when the
// file isn't a HEIF picture libheif can read.
std::optional<PixelSize> HeifFileSize(const char* path, HeifImage which = HeifImage::kPrimary);

}  // namespace picture
