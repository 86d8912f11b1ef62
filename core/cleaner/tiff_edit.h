// The TIFF block of an EXIF segment as the cleaner sees it: the IFDs the reader walks (IFD0, IFD1, and
// those the Exif, GPS and interoperability pointers lead to, from any of them), their entries, and the
// two edits the cleaner makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cleaner {

enum class BlockIfd { kIfd0, kIfd1, kExif, kGps, kInterop };

// One entry as the file holds it: where it sits, and the bytes of its values (those of the field when
// they fit in it, else the `valueSize` bytes at the offset it holds, cut at the block's end).
struct BlockEntry {
  BlockIfd ifd = BlockIfd::kIfd0;
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::uint64_t valuesAt = 0;    // in the block
  std::uint64_t valuesSize = 0;  // what of them lies inside the block
  bool inField = false;
};

struct BlockIfdPlace {
  BlockIfd ifd;
  std::uint32_t offset;
  std::uint16_t count;  // entries inside the block
};

struct BlockMap {
  bool littleEndian = true;
  std::vector<BlockIfdPlace> ifds;
  std::vector<BlockEntry> entries;
};

// The IFDs and entries of the TIFF block `tiff` (from its header on), each IFD once, up to the block's
// end; false when it has no TIFF header (byte order and 42).
bool MapBlock(const std::uint8_t* tiff, std::size_t size, BlockMap& map);

// The values of `entry` in `tiff`, which `map` was made of.
inline const std::uint8_t* ValuesOf(const std::uint8_t* tiff, const BlockEntry& entry) { return tiff + entry.valuesAt; }

// What RemoveGpsInPlace did.
struct GpsRemoval {
  std::size_t pointers = 0;  // GPS pointers taken out of the IFDs
  std::size_t entries = 0;   // entries of the GPS IFDs whose bytes were cleared
};

// Takes the GPS IFD out of the block without moving any other byte: each GPS pointer leaves its IFD
// (the entries after it move up one place and the next-IFD field with them; the 12 bytes freed at
// the end are zeroed), and the GPS IFD and every value it points at are overwritten with zeros. Every
// other offset, a maker note's own absolute ones and those of tags nobody knows included, stays right.
GpsRemoval RemoveGpsInPlace(std::uint8_t* tiff, std::size_t size);

// IFD0's Orientation (1 to 8), or 0 when it has none.
std::uint16_t BlockOrientation(const std::uint8_t* tiff, std::size_t size);

// The body of an EXIF APP1 segment ("Exif", two zero bytes, a TIFF block) that holds only IFD0's
// Orientation, in the byte order given.
std::vector<std::uint8_t> OrientationOnlyExif(std::uint16_t orientation, bool littleEndian);

}  // namespace cleaner
