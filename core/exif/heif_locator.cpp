#include "exif/heif_locator.h"

#include <algorithm>
#include <limits>

#include "exif/isobmff_box.h"
#include "exif/source_reads.h"

namespace {

using isobmff::Box;
using isobmff::BoxCursor;
using source_reads::FourCc;
using source_reads::HeaderReader;

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();

bool IsHeifBrand(std::uint64_t brand) {
  switch (brand) {
    case FourCc("mif1"):
    case FourCc("mif2"):
    case FourCc("msf1"):
    case FourCc("heic"):
    case FourCc("heix"):
    case FourCc("heim"):
    case FourCc("heis"):
    case FourCc("hevc"):
    case FourCc("hevx"):
    case FourCc("hevm"):
    case FourCc("hevs"):
    case FourCc("avif"):
    case FourCc("avis"):
    case FourCc("avio"):
    case FourCc("avci"): return true;
  }
  return false;
}

// The major brand, then the compatible ones after the minor version.
bool HasHeifBrand(HeaderReader& reads, const Box& ftyp) {
  std::uint32_t looked = 0;
  for (std::uint64_t at = ftyp.body; at + 4 <= ftyp.end && looked < heif_limits::kMaxBrands; at += 4) {
    if (at == ftyp.body + 4) continue;  // the minor version
    std::uint64_t brand = 0;
    if (!reads.BigEndianAt(at, 4, brand, ftyp.end)) return false;
    if (IsHeifBrand(brand)) return true;
    ++looked;
  }
  return false;
}

// The fields of a box body one after another, each read in whole inside the box.
class FieldReader {
 public:
  FieldReader(HeaderReader& reads, std::uint64_t at, std::uint64_t end) : reads_(reads), at_(at), end_(end) {}

  bool Read(unsigned bytes, std::uint64_t& value) {
    if (!Skip(bytes)) return false;
    if (reads_.BigEndianAt(at_ - bytes, bytes, value, end_)) return true;
    fault_ = LocatorFault::kTruncated;
    return false;
  }
  bool Skip(std::uint64_t bytes) {
    if (fault_ != LocatorFault::kNone) return false;
    if (!source_reads::Inside(at_, bytes, end_)) {
      fault_ = LocatorFault::kBadSize;
      return false;
    }
    at_ += bytes;
    return true;
  }
  LocatorFault fault() const { return fault_; }

 private:
  HeaderReader& reads_;
  std::uint64_t at_;
  std::uint64_t end_;
  LocatorFault fault_ = LocatorFault::kNone;
};

// meta's boxes that lead to the item: the first of each.
struct MetaBoxes {
  Box iinf, iloc, idat;
  bool hasIinf = false, hasIloc = false, hasIdat = false;
};

LocatorFault ReadMeta(HeaderReader& reads, const Box& meta, std::uint32_t& budget, MetaBoxes& boxes) {
  if (meta.end - meta.body < 4) return LocatorFault::kBadSize;
  BoxCursor children(reads, meta.body + 4, meta.end, budget);
  Box box;
  while (children.Next(box)) {
    if (box.type == FourCc("iinf") && !boxes.hasIinf) {
      boxes.iinf = box;
      boxes.hasIinf = true;
    } else if (box.type == FourCc("iloc") && !boxes.hasIloc) {
      boxes.iloc = box;
      boxes.hasIloc = true;
    } else if (box.type == FourCc("idat") && !boxes.hasIdat) {
      boxes.idat = box;
      boxes.hasIdat = true;
    }
  }
  return children.fault();
}

// The ID of the first item of type Exif. Entries of versions 0 and 1 name no item type and are passed.
LocatorFault FindExifItem(HeaderReader& reads, const Box& iinf, std::uint32_t& budget, std::uint64_t& id) {
  unsigned version = 0;
  if (!isobmff::FullBoxVersion(reads, iinf, version)) return LocatorFault::kBadSize;
  const std::uint64_t countSize = version == 0 ? 2 : 4;
  if (iinf.end - iinf.body < 4 + countSize) return LocatorFault::kBadSize;
  BoxCursor entries(reads, iinf.body + 4 + countSize, iinf.end, budget);
  Box infe;
  std::uint32_t seen = 0;
  while (entries.Find(FourCc("infe"), infe)) {
    if (++seen > heif_limits::kMaxItems) return LocatorFault::kTooMany;
    unsigned entryVersion = 0;
    if (!isobmff::FullBoxVersion(reads, infe, entryVersion)) return LocatorFault::kBadSize;
    if (entryVersion != 2 && entryVersion != 3) continue;
    FieldReader fields(reads, infe.body + 4, infe.end);
    std::uint64_t itemId = 0, protection = 0, type = 0;
    if (!fields.Read(entryVersion == 2 ? 2 : 4, itemId) || !fields.Read(2, protection) ||
        !fields.Read(4, type)) {
      return fields.fault();
    }
    if (type != FourCc("Exif")) continue;
    if (protection != 0) return LocatorFault::kUnsupported;  // encrypted
    id = itemId;
    return LocatorFault::kNone;
  }
  return entries.fault() != LocatorFault::kNone ? entries.fault() : LocatorFault::kNoExif;
}

bool ValidFieldSize(std::uint64_t size) { return size == 0 || size == 4 || size == 8; }

// Where the item lies, [start, end) in the file. Its extents must follow one another: the walker reads
// one stretch of the source.
LocatorFault PlaceItem(HeaderReader& reads, const MetaBoxes& boxes, std::uint64_t id, std::uint64_t& start,
                       std::uint64_t& end) {
  unsigned version = 0;
  if (!isobmff::FullBoxVersion(reads, boxes.iloc, version)) return LocatorFault::kBadSize;
  if (version > 2) return LocatorFault::kUnsupported;
  FieldReader fields(reads, boxes.iloc.body + 4, boxes.iloc.end);
  std::uint64_t sizes = 0, moreSizes = 0, itemCount = 0;
  if (!fields.Read(1, sizes) || !fields.Read(1, moreSizes) || !fields.Read(version < 2 ? 2 : 4, itemCount)) {
    return fields.fault();
  }
  const unsigned offsetSize = static_cast<unsigned>(sizes >> 4);
  const unsigned lengthSize = static_cast<unsigned>(sizes & 15);
  const unsigned baseSize = static_cast<unsigned>(moreSizes >> 4);
  const unsigned indexSize = version == 0 ? 0 : static_cast<unsigned>(moreSizes & 15);  // reserved in 0
  if (!ValidFieldSize(offsetSize) || !ValidFieldSize(lengthSize) || !ValidFieldSize(baseSize) ||
      !ValidFieldSize(indexSize)) {
    return LocatorFault::kBadField;
  }
  const std::uint64_t extentSize = indexSize + offsetSize + lengthSize;

  for (std::uint64_t item = 0; item < itemCount; ++item) {
    if (item >= heif_limits::kMaxItems) return LocatorFault::kTooMany;
    std::uint64_t itemId = 0, method = 0, dataReference = 0, base = 0, extentCount = 0;
    if (!fields.Read(version < 2 ? 2 : 4, itemId)) return fields.fault();
    if (version >= 1 && !fields.Read(2, method)) return fields.fault();
    if (!fields.Read(2, dataReference) || !fields.Read(baseSize, base) || !fields.Read(2, extentCount)) {
      return fields.fault();
    }
    if (itemId != id) {
      if (!fields.Skip(extentCount * extentSize)) return fields.fault();
      continue;
    }
    method &= 15;
    // Construction method 2 builds the item from other items; a data reference other than 0 is
    // another file.
    if (method == 2 || dataReference != 0) return LocatorFault::kUnsupported;
    if (method > 2 || extentCount == 0) return LocatorFault::kBadField;
    if (extentCount > heif_limits::kMaxExtents) return LocatorFault::kTooMany;
    if (method == 1 && !boxes.hasIdat) return LocatorFault::kBadField;

    // Offsets count from the file's first byte, or from idat's body, which holds its items whole.
    const std::uint64_t origin = method == 1 ? boxes.idat.body : 0;
    const std::uint64_t limit = method == 1 ? boxes.idat.end - boxes.idat.body : reads.Size();
    for (std::uint64_t extent = 0; extent < extentCount; ++extent) {
      std::uint64_t offset = 0, length = 0;
      if (!fields.Skip(indexSize) || !fields.Read(offsetSize, offset) || !fields.Read(lengthSize, length)) {
        return fields.fault();
      }
      if (offset > kMax64 - base || base + offset >= limit) return LocatorFault::kBadOffset;
      const std::uint64_t from = base + offset;
      if (length == 0) length = limit - from;  // to the end of the file, or of idat
      if (length > kMax64 - from) return LocatorFault::kBadOffset;
      // In the file an item may run past the end of a file cut short; idat is inside the file.
      if (method == 1 && from + length > limit) return LocatorFault::kBadOffset;
      if (extent == 0) {
        start = from;
      } else if (from != end) {
        return LocatorFault::kUnsupported;
      }
      end = from + length;
    }
    start += origin;
    end += origin;
    return LocatorFault::kNone;
  }
  // iinf names an item that iloc does not place.
  return fields.fault() != LocatorFault::kNone ? fields.fault() : LocatorFault::kBadField;
}

// The TIFF header's place in the item at [start, end): where the item's offset says, or else the first
// header in its leading bytes.
LocatorFault FindTiffHeader(HeaderReader& reads, std::uint64_t start, std::uint64_t end,
                            std::uint64_t& tiff) {
  const std::uint64_t length = end - start;
  if (length < 4) return LocatorFault::kBadField;
  // The walker fetches the block itself: no more is asked of the source than is looked at here.
  const std::uint64_t lookEnd = start + std::min<std::uint64_t>(length, heif_limits::kHeaderSearch);
  std::uint64_t offset = 0;
  if (!reads.BigEndianAt(start, 4, offset, lookEnd)) return LocatorFault::kTruncated;
  // The header's four bytes after the offset field and `offset` more, inside the item.
  const bool declaredInItem = length >= 8 && offset <= length - 8;
  if (declaredInItem) {
    const std::uint8_t* header = reads.At(start + 4 + offset, 4, 0);
    if (header && source_reads::IsTiffHeader(header)) {
      tiff = start + 4 + offset;
      return LocatorFault::kNone;
    }
  }
  const std::uint64_t inFile = reads.Size() > start ? reads.Size() - start : 0;
  const std::size_t look =
      static_cast<std::size_t>(std::min<std::uint64_t>({length, inFile, heif_limits::kHeaderSearch}));
  const std::uint8_t* lead = look < 4 ? nullptr : reads.At(start, look, lookEnd);
  if (!lead) return LocatorFault::kTruncated;
  for (std::size_t at = 0; at + 4 <= look; ++at) {
    if (source_reads::IsTiffHeader(lead + at)) {
      tiff = start + at;
      return LocatorFault::kNone;
    }
  }
  // A header the item places past the end of the file: the file was cut short.
  const bool declaredPastFile = declaredInItem && !source_reads::Inside(start + 4 + offset, 4, reads.Size());
  return declaredPastFile ? LocatorFault::kTruncated : LocatorFault::kBadOffset;
}

}  // namespace

ExifLocation LocateHeifExif(ByteSource& source, LocatorNote* note) {
  HeaderReader reads(source);
  std::uint32_t budget = isobmff::kMaxBoxes;
  BoxCursor top = BoxCursor::TopLevel(reads, budget);
  Box box;
  if (!top.Next(box) || box.type != FourCc("ftyp") || !HasHeifBrand(reads, box)) {
    return NotFound(LocatorFault::kNotContainer, note);
  }
  if (!top.Find(FourCc("meta"), box)) {
    return NotFound(top.fault() != LocatorFault::kNone ? top.fault() : LocatorFault::kNoExif, note);
  }
  MetaBoxes boxes;
  LocatorFault fault = ReadMeta(reads, box, budget, boxes);
  if (fault != LocatorFault::kNone) return NotFound(fault, note);
  if (!boxes.hasIinf || !boxes.hasIloc) return NotFound(LocatorFault::kNoExif, note);

  std::uint64_t id = 0;
  fault = FindExifItem(reads, boxes.iinf, budget, id);
  if (fault != LocatorFault::kNone) return NotFound(fault, note);
  std::uint64_t start = 0, end = 0;
  fault = PlaceItem(reads, boxes, id, start, end);
  if (fault != LocatorFault::kNone) return NotFound(fault, note);
  std::uint64_t tiff = 0;
  fault = FindTiffHeader(reads, start, end, tiff);
  if (fault != LocatorFault::kNone) return NotFound(fault, note);
  if (note) note->fault = LocatorFault::kNone;
  return FoundBlock(tiff, end);
}
