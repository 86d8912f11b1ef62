// What every locator's fuzz target checks of an answer, apart from the sanitizers: the same answer
// from a file in memory and from sources that lend only what is asked (or as many bytes more as the
// last byte of the input says), a reason for every refusal and none for a find, and a block that
// begins inside the file and no later than where the container says it ends. (Whether the walker may
// read past that end is each container's: two bytes past a JPEG segment, nothing past an item or a
// chunk.)
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"
#include "fixture/sparing_source.h"
#include "fuzz/require.h"

namespace fuzzcheck {

struct Answer {
  ExifLocation location;
  LocatorNote note;

  bool operator==(const Answer& o) const {
    return location.failure == o.location.failure && location.tiffOffset == o.location.tiffOffset &&
           location.tiffLength == o.location.tiffLength && location.blockEnd == o.location.blockEnd &&
           note.fault == o.note.fault && note.tiffMagic == o.note.tiffMagic;
  }
};

// Runs `locate` (ExifLocation(ByteSource&, LocatorNote*)) on the input three ways and checks the
// answer; returns it.
template <class Locate>
Answer Check(const Locate& locate, const std::uint8_t* data, std::size_t size) {
  Answer answer;
  MemorySource memory(data, size);
  answer.location = locate(memory, &answer.note);
  for (const std::size_t extra : {std::size_t{0}, size > 0 ? data[size - 1] * std::size_t{16} : 0}) {
    fixture::SparingSource sparing(data, size, extra);
    Answer again;
    again.location = locate(sparing, &again.note);
    KAMVISTA_REQUIRE(again == answer);
  }
  const ExifLocation& at = answer.location;
  if (at.failure == ExifReadFailure::kNone) {
    KAMVISTA_REQUIRE(answer.note.fault == LocatorFault::kNone);
    KAMVISTA_REQUIRE(at.tiffOffset <= size);
    KAMVISTA_REQUIRE(at.tiffOffset <= at.blockEnd);
  } else {
    KAMVISTA_REQUIRE(at.failure == ExifReadFailure::kNoExif);
    KAMVISTA_REQUIRE(answer.note.fault != LocatorFault::kNone);
  }
  return answer;
}

// A block the walker may read exactly to its container's end: an item, a box, a chunk.
inline void RequireReadableToItsEnd(const Answer& answer) {
  if (answer.location.failure != ExifReadFailure::kNone) return;
  KAMVISTA_REQUIRE(answer.location.tiffLength == answer.location.blockEnd - answer.location.tiffOffset);
}

}  // namespace fuzzcheck
