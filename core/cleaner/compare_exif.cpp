#include "cleaner/compare_exif.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "cleaner/tiff_edit.h"
#include "exif/tiff.h"

namespace cleaner {
namespace {

const std::uint8_t* Data(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

bool SameEntry(const std::uint8_t* a, const BlockEntry& x, const std::uint8_t* b, const BlockEntry& y) {
  return x.ifd == y.ifd && x.tag == y.tag && x.type == y.type && x.count == y.count && x.inField == y.inField &&
         x.valuesSize == y.valuesSize && std::memcmp(a + x.valuesAt, b + y.valuesAt, x.valuesSize) == 0;
}

bool IsPosition(const BlockEntry& entry) {
  return entry.ifd == BlockIfd::kGps || entry.tag == exif_tag::kGpsIfdPointer;
}

// The EXIF block of the copy against the original's: no GPS IFD and no pointer to one; every other
// entry with the same type, count and value bytes; the thumbnail the same.
}  // namespace

std::string CompareExifWithoutPosition(std::string_view original, std::string_view copy) {
  BlockMap before, after;
  // A block without a TIFF header holds no IFD to take the position out of: it is copied as it is.
  if (!MapBlock(Data(original), original.size(), before)) {
    return original == copy ? "" : "with an EXIF segment that differs from the original's";
  }
  if (!MapBlock(Data(copy), copy.size(), after)) return "without its EXIF block's TIFF header";
  if (original.size() != copy.size()) return "with an EXIF segment of another length";
  for (const BlockEntry& entry : after.entries) {
    if (IsPosition(entry)) return "still holding a GPS IFD or its pointer";
  }
  std::vector<BlockEntry> kept;
  std::copy_if(before.entries.begin(), before.entries.end(), std::back_inserter(kept),
               [](const BlockEntry& entry) { return !IsPosition(entry); });
  if (kept.size() != after.entries.size()) return "with other EXIF entries than the original's";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (!SameEntry(Data(original), kept[i], Data(copy), after.entries[i])) {
      return "with an EXIF entry that differs from the original's";
    }
    // The thumbnail lies where IFD1's offset says, for its length.
    if (kept[i].ifd == BlockIfd::kIfd1 && kept[i].tag == exif_tag::kThumbnailOffset && kept[i].inField) {
      for (const BlockEntry& length : kept) {
        if (length.ifd != BlockIfd::kIfd1 || length.tag != exif_tag::kThumbnailLength || !length.inField) continue;
        std::uint32_t offset = 0, size = 0;
        for (int b = 0; b < 4; ++b) {
          const int place = before.littleEndian ? b : 3 - b;
          offset |= std::uint32_t{Data(original)[kept[i].valuesAt + place]} << (8 * b);
          size |= std::uint32_t{Data(original)[length.valuesAt + place]} << (8 * b);
        }
        if (offset < original.size() && original.substr(offset, size) != copy.substr(offset, size)) {
          return "with another thumbnail";
        }
      }
    }
  }
  return "";
}

}  // namespace cleaner
