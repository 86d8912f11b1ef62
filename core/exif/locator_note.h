// What a container's locator can say beyond ExifLocation: why it found no EXIF block, in words the
// dump can name, and the number a raw format puts in the TIFF header where TIFF has 42. A locator that
// fails says kNoExif in ExifLocation and the reason here.
#pragma once

#include <cstdint>

#include "exif/exif_location.h"

enum class LocatorFault {
  kNone,
  kNotContainer,  // the file does not begin as this container does (signature, brand)
  kNoExif,        // a container whose structure holds no EXIF block
  kTruncated,     // the file ends inside a header or field the locator must read
  kBadSize,       // a box or chunk size below its own header, or reaching past its parent or the file
  kBadField,      // a field holds what the format does not allow (an iloc field size of 2, an item
                  // shorter than its header offset, construction from an idat that is not there)
  kBadOffset,     // an offset leads outside the file or the item it belongs to, or wraps past 2^64
  kTooMany,       // a stated limit (boxes, items, extents, chunks) was reached before the block
  kUnsupported,   // a layout read nowhere yet: an item in pieces apart, in another file, or built from
                  // other items; BigTIFF
};

struct LocatorNote {
  LocatorFault fault = LocatorFault::kNone;
  // The 16-bit number after the byte-order mark, in that order: 42 for TIFF and every EXIF block; a
  // raw format's own for its file header (ORF 0x4F52 "RO" or 0x5352 "RS", RW2 0x0055).
  std::uint16_t tiffMagic = 42;
};

// A locator's answer when there is no block to read: kNoExif, and why in `note` when one is asked for.
inline ExifLocation NotFound(LocatorFault fault, LocatorNote* note) {
  if (note) note->fault = fault;
  ExifLocation location;
  location.failure = ExifReadFailure::kNoExif;
  return location;
}

// The block at [tiffOffset, blockEnd): the walker may read all of it.
inline ExifLocation FoundBlock(std::uint64_t tiffOffset, std::uint64_t blockEnd) {
  ExifLocation location;
  location.tiffOffset = tiffOffset;
  location.tiffLength = blockEnd - tiffOffset;
  location.blockEnd = blockEnd;
  return location;
}
