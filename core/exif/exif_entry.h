// One IFD entry as the walker hands it to the label lookup, the value formatting and the facts: which
// IFD it sits in (a tag's number means something else in a GPS IFD than in IFD0), its tag, type and
// count, the number its value field holds, and where its values lie.
#pragma once

#include <cstdint>

// The kinds of IFD the walker reaches: IFD0 at the TIFF header's offset, IFD1 after it, and one kind
// for each pointer tag the walk follows.
enum class IfdKind : std::uint8_t {
  kIfd0,
  kExif,
  kIfd1,
  kGps,      // IFD0's GPS IFD pointer
  kInterop,  // the Exif IFD's interoperability IFD pointer
};

struct ExifEntry {
  IfdKind ifd = IfdKind::kIfd0;
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  // The number taken from the value field: one SHORT, the bytes of a byte-type value that fits the
  // field (first byte least significant), or else the field as one LONG (for values that do not fit
  // it, and for the pointer tags, the offset of what they point at).
  std::uint32_t field = 0;
  // Whether the values fit the four-byte field and sit in it.
  bool inField = false;
  // Where the values lie in the TIFF data: the value field itself, or the offset it holds.
  std::uint64_t valuesAt = 0;
};
