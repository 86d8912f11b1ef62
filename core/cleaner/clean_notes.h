// What a clean did, counted as it goes, and the notes it makes of it for the user.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cleaner/clean_photo.h"

namespace cleaner {

struct Tally {
  const char* unit = "segment";  // what the container is made of: "segment" (JPEG) or "chunk"
  std::size_t gpsPointers = 0;
  std::size_t gpsEntries = 0;
  std::size_t xmpProperties = 0;
  std::size_t extendedDropped = 0;
  std::size_t exifDropped = 0;
  std::size_t xmpDropped = 0;
  std::size_t iptcDropped = 0;
  std::size_t commentsDropped = 0;
  std::size_t textDropped = 0;  // a PNG's text chunks
  std::uint16_t orientationKept = 0;
  std::size_t trailerDropped = 0;  // bytes after the last picture, or after the container's end
};

// The notes of a clean that succeeded, one line each; one saying so when nothing was removed.
void NoteTally(const Tally& tally, CleanMode mode, CleanResult& result);

}  // namespace cleaner
