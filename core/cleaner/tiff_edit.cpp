/*
 * Maps the IFDs of an EXIF TIFF block, clears its GPS data in place, reads its orientation and
 * builds a minimal block that holds just an orientation. MapBlock does the bounds checking: it
 * records where IFDs and values lie, clipped to the block, and both RemoveGpsInPlace and
 * BlockOrientation work from that map. Removal keeps the block's length and the start of each IFD,
 * so the map made before the edits stays usable while they are carried out.
 */
#include "cleaner/tiff_edit.h"

#include <algorithm>
#include <cstring>

#include "exif/tiff.h"

namespace cleaner {
namespace {

constexpr std::uint32_t kEntrySize = 12;
constexpr std::uint32_t kFieldSize = 4;
// As many IFDs as the reader walks: IFD0, IFD1 and one a pointer.
constexpr std::size_t kMostIfds = 5;

// A view that borrows the block, so reads see edits made to it meanwhile. The getters check no
// bounds: call Holds first, or use a place already checked.
class BlockBytes {
 public:
  BlockBytes(const std::uint8_t* bytes, std::size_t size, bool littleEndian)
      : bytes_(bytes), size_(size), little_(littleEndian) {}

  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    // Subtracting after the first test avoids the overflow that offset + length could have.
    return offset <= size_ && length <= size_ - offset;
  }
  std::uint16_t Get16(std::uint64_t at) const {
    const std::uint8_t* p = bytes_ + at;
    return little_ ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
  }
  std::uint32_t Get32(std::uint64_t at) const {
    const std::uint8_t* p = bytes_ + at;
    return little_ ? (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                      std::uint32_t{p[3]} << 24)
                   : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
                      std::uint32_t{p[3]});
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  bool little_;
};

bool ReadByteOrder(const std::uint8_t* tiff, std::size_t size, bool& littleEndian) {
  // The 8 bytes cover the whole header, so MapBlock can read the IFD0 offset at 4 without another
  // check.
  if (size < 8) return false;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    littleEndian = true;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    littleEndian = false;
  } else {
    return false;
  }
  return BlockBytes(tiff, size, littleEndian).Get16(2) == 42;
}

void Put16(std::uint8_t* at, std::uint16_t value, bool littleEndian) {
  at[littleEndian ? 0 : 1] = static_cast<std::uint8_t>(value);
  at[littleEndian ? 1 : 0] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value, bool littleEndian) {
  for (int i = 0; i < 4; ++i) at[littleEndian ? i : 3 - i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Pointer {
  std::uint16_t tag;
  BlockIfd leadsTo;
};
constexpr Pointer kPointers[] = {
    {exif_tag::kExifIfdPointer, BlockIfd::kExif},
    {exif_tag::kGpsIfdPointer, BlockIfd::kGps},
    {exif_tag::kInteropIfdPointer, BlockIfd::kInterop},
};

}  // namespace

bool MapBlock(const std::uint8_t* tiff, std::size_t size, BlockMap& map) {
  map = BlockMap();
  if (!ReadByteOrder(tiff, size, map.littleEndian)) return false;
  const BlockBytes bytes(tiff, size, map.littleEndian);
  // The IFDs still to walk, in the reader's order: a pointer's IFD before the rest of its own.
  struct Pending {
    BlockIfd ifd;
    std::uint32_t offset;
  };
  std::vector<Pending> pending = {{BlockIfd::kIfd0, bytes.Get32(4)}};
  // One flag per pointer tag for the whole block, not per IFD: the first pointer of a kind is
  // followed, later ones are just listed as entries.
  bool followed[std::size(kPointers)] = {};
  bool nextTaken = false;
  while (!pending.empty() && map.ifds.size() < kMostIfds) {
    const Pending ifd = pending.back();
    pending.pop_back();
    // An offset already walked is skipped, which stops IFDs that point back at each other from
    // looping.
    const bool walked = std::any_of(map.ifds.begin(), map.ifds.end(),
                                    [&](const BlockIfdPlace& place) { return place.offset == ifd.offset; });
    if (walked || !bytes.Holds(ifd.offset, 2)) continue;
    const std::uint16_t count = bytes.Get16(ifd.offset);
    std::uint16_t inside = 0;
    std::vector<Pending> leads;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t at = std::uint64_t{ifd.offset} + 2 + kEntrySize * i;
      // A table cut by the block's end keeps its whole entries; `inside` then stays below the
      // declared count.
      if (!bytes.Holds(at, kEntrySize)) break;
      ++inside;
      BlockEntry entry;
      entry.ifd = ifd.ifd;
      entry.tag = bytes.Get16(at);
      entry.type = bytes.Get16(at + 2);
      entry.count = bytes.Get32(at + 4);
      // The product is taken in 64 bits because the count comes from the file. One 2-byte short
      // fits the field; three 8-byte rationals make 24 bytes and lie at an offset.
      const std::uint64_t total = std::uint64_t{entry.count} * tiff::ValueSize(entry.type);
      entry.inField = total <= kFieldSize;
      entry.valuesAt = entry.inField ? at + 8 : bytes.Get32(at + 8);
      if (entry.inField) {
        entry.valuesSize = kFieldSize;  // the padding too: a copy must keep it as it was
      } else if (entry.valuesAt < size) {
        entry.valuesSize = std::min<std::uint64_t>(total, size - entry.valuesAt);
      } else {
        // The values start past the block. Their size stays 0, which callers must test before
        // using `valuesAt`.
        entry.valuesAt = 0;
      }
      map.entries.push_back(entry);
      for (std::size_t row = 0; row < std::size(kPointers); ++row) {
        if (entry.tag != kPointers[row].tag || followed[row]) continue;
        followed[row] = true;
        leads.push_back({kPointers[row].leadsTo, bytes.Get32(at + 8)});
      }
    }
    map.ifds.push_back({ifd.ifd, ifd.offset, inside});
    // IFD1 comes after the whole of IFD0's walk, the IFDs it led to included.
    if (ifd.ifd == BlockIfd::kIfd0 && !nextTaken && inside == count) {
      nextTaken = true;
      const std::uint64_t next = std::uint64_t{ifd.offset} + 2 + kEntrySize * count;
      if (bytes.Holds(next, 4) && bytes.Get32(next) != 0) pending.push_back({BlockIfd::kIfd1, bytes.Get32(next)});
    }
    // The list is a stack, so leads go on in reverse and above IFD1. If IFD0 points to Exif, then
    // GPS, and Exif to interoperability, the walk is IFD0, Exif, interoperability, GPS, IFD1.
    for (auto lead = leads.rbegin(); lead != leads.rend(); ++lead) pending.push_back(*lead);
  }
  return true;
}

GpsRemoval RemoveGpsInPlace(std::uint8_t* tiff, std::size_t size) {
  GpsRemoval removal;
  BlockMap map;
  if (!MapBlock(tiff, size, map)) return removal;
  const BlockBytes bytes(tiff, size, map.littleEndian);

  // The GPS IFD's values first, then the IFD itself: zeroing the IFD first would lose where its
  // values lie.
  for (const BlockEntry& entry : map.entries) {
    if (entry.ifd != BlockIfd::kGps) continue;
    ++removal.entries;
    // Values held in the field need no clearing here, as they go with the IFD's own bytes in the
    // next loop.
    if (!entry.inField && entry.valuesSize > 0) std::memset(tiff + entry.valuesAt, 0, entry.valuesSize);
  }
  for (const BlockIfdPlace& place : map.ifds) {
    if (place.ifd != BlockIfd::kGps) continue;
    // Count, entries and next-IFD field: 3 entries give 2 + 36 + 4 = 42 bytes, clipped below at
    // the block's end.
    const std::uint64_t length = 2 + std::uint64_t{kEntrySize} * place.count + 4;
    std::memset(tiff + place.offset, 0, std::min<std::uint64_t>(length, size - place.offset));
  }

  // The pointers leave their IFDs.
  for (const BlockIfdPlace& place : map.ifds) {
    // These IFDs are zeros by now, so there is no table left to edit.
    if (place.ifd == BlockIfd::kGps) continue;
    std::uint16_t count = bytes.Get16(place.offset);
    std::uint16_t inside = place.count;
    const std::uint64_t entries = std::uint64_t{place.offset} + 2;
    // The next-IFD field moves with the entries when it is inside the block.
    const bool hasNext = inside == count && bytes.Holds(entries + kEntrySize * std::uint64_t{count}, 4);
    // `i` stays put after a removal, because the following entry has slid into its place and may
    // be a GPS pointer too.
    for (std::uint32_t i = 0; i < inside;) {
      const std::uint64_t at = entries + kEntrySize * std::uint64_t{i};
      if (bytes.Get16(at) != exif_tag::kGpsIfdPointer) {
        ++i;
        continue;
      }
      // With 5 entries and the pointer at index 2, two entries and the next-IFD field move: 24 + 4
      // = 28 bytes. The 12 bytes after them are then zeroed.
      const std::uint64_t tail = kEntrySize * std::uint64_t{inside - 1u - i} + (hasNext ? 4 : 0);
      std::memmove(tiff + at, tiff + at + kEntrySize, tail);
      std::memset(tiff + at + tail, 0, kEntrySize);
      // The declared count and the count inside the block drop together, so a cut table keeps the
      // same difference between them.
      --count;
      --inside;
      Put16(tiff + place.offset, count, map.littleEndian);
      ++removal.pointers;
    }
  }
  return removal;
}

std::uint16_t BlockOrientation(const std::uint8_t* tiff, std::size_t size) {
  BlockMap map;
  if (!MapBlock(tiff, size, map)) return 0;
  const BlockBytes bytes(tiff, size, map.littleEndian);
  for (const BlockEntry& entry : map.entries) {
    // Type and count are tested so that the value is a single short, which sits in the entry's
    // field and is therefore inside the block.
    if (entry.ifd == BlockIfd::kIfd0 && entry.tag == exif_tag::kOrientation && entry.type == tiff::kShort &&
        entry.count == 1) {
      const std::uint16_t value = bytes.Get16(entry.valuesAt);
      return value >= 1 && value <= 8 ? value : 0;
    }
  }
  return 0;
}

// The body takes 6 + 8 + 2 + 12 + 4 = 32 bytes. The orientation is written as given, without a
// range check.
std::vector<std::uint8_t> OrientationOnlyExif(std::uint16_t orientation, bool littleEndian) {
  std::vector<std::uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
  const std::size_t tiffAt = body.size();
  // Header, IFD0 at 8 with one entry, no next IFD.
  body.resize(tiffAt + 8 + 2 + kEntrySize + 4, 0);
  std::uint8_t* tiff = body.data() + tiffAt;
  tiff[0] = tiff[1] = littleEndian ? 'I' : 'M';
  Put16(tiff + 2, 42, littleEndian);
  Put32(tiff + 4, 8, littleEndian);
  Put16(tiff + 8, 1, littleEndian);
  Put16(tiff + 10, exif_tag::kOrientation, littleEndian);
  Put16(tiff + 12, tiff::kShort, littleEndian);
  Put32(tiff + 14, 1, littleEndian);
  // A short fills the first 2 bytes of the 4-byte field in either byte order. The zeros from
  // resize serve as its padding and as the next-IFD offset that ends the chain.
  Put16(tiff + 18, orientation, littleEndian);
  return body;
}

}  // namespace cleaner
