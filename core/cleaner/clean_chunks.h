// The cleaner for the containers made of chunks, PNG and WebP: the same two modes as for a JPEG, on
// PNG's eXIf and iTXt XMP chunks and WebP's EXIF and "XMP " chunks, with the CRCs, the VP8X flags and
// the RIFF size kept right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cleaner/clean_photo.h"
#include "cleaner/cleaned_copy.h"

namespace cleaner {

CleanResult CleanChunksInto(const std::uint8_t* original, std::size_t size, ExifContainer container,
                            CleanMode mode, CleanedCopy& copy);

// Why the copy of a PNG or WebP is not what a clean of the original writes ("with ..."), or "".
std::string CompareChunks(const std::uint8_t* original, std::size_t originalSize, const std::uint8_t* copy,
                          std::size_t copySize, ExifContainer container, CleanMode mode);

}  // namespace cleaner
