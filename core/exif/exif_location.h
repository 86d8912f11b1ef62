// What a container's locator hands the TIFF walker: where the TIFF data of the file's EXIF block lies,
// how far the walker may read from there, and where the container says the block ends; or why there
// is none to read.
#pragma once

#include <cstdint>

// Why a read returned false. The viewer does not look at it; the dump tool reports it.
enum class ExifReadFailure {
  kNone,
  kCannotOpen,      // missing, unreadable, or opened elsewhere (the file is opened without sharing)
  kNotJpeg,         // no start-of-image marker (FF D8) at the start
  kNoExif,          // the segments reach the picture data (SOS) or the end marker without an EXIF APP1
  kEndsBeforeExif,  // the file ends among its segments, before an EXIF APP1
  kBadMarker,       // where a marker must begin there is no 0xFF, or a segment's length is below 2
  kTooManyMarkers,  // more markers and fill bytes before an EXIF APP1 than any file has
  kSegmentLength,   // the EXIF APP1's length cannot hold its own identifier
  kOutOfMemory      // the listing could not be held; nothing of it is kept
};

struct ExifLocation {
  ExifReadFailure failure = ExifReadFailure::kNone;
  std::uint64_t tiffOffset = 0;  // the TIFF header's place in the file
  // How many bytes from there the walker may read, before the file's end bounds them.
  std::uint64_t tiffLength = 0;
  // Where the container says the block ends: a file shorter than this was cut inside it.
  std::uint64_t blockEnd = 0;
};
