#include "picture/heif_items.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "picture/c_file.h"

namespace picture {
namespace {

struct Box {
  char type[4];
  std::uint64_t bodyStart;
  std::uint64_t end;
};

bool ReadBytes(std::FILE* file, std::uint8_t* out, std::size_t count) {
  return std::fread(out, 1, count, file) == count;
}

std::uint64_t BigEndian(const std::uint8_t* p, unsigned bytes) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// The box at `position`, which must end by `limit`.
std::optional<Box> ReadBox(std::FILE* file, std::uint64_t position, std::uint64_t limit) {
  std::uint8_t header[16];
  if (limit - position < 8 || !SeekTo(file, position) || !ReadBytes(file, header, 8)) return std::nullopt;
  Box box{};
  std::memcpy(box.type, header + 4, 4);
  std::uint64_t size = BigEndian(header, 4);
  std::uint64_t headerSize = 8;
  if (size == 1) {
    if (limit - position < 16 || !ReadBytes(file, header + 8, 8)) return std::nullopt;
    size = BigEndian(header + 8, 8);
    headerSize = 16;
  } else if (size == 0) {
    size = limit - position;
  }
  if (size < headerSize || size > limit - position) return std::nullopt;
  box.bodyStart = position + headerSize;
  box.end = position + size;
  return box;
}

// The first box of `type` among those from `position` to `limit`.
std::optional<Box> FindBox(std::FILE* file, std::uint64_t position, std::uint64_t limit, const char* type) {
  // Each step moves on by at least the 8 bytes of a header, so the walk ends.
  while (position < limit) {
    const auto box = ReadBox(file, position, limit);
    if (!box) return std::nullopt;
    if (std::memcmp(box->type, type, 4) == 0) return box;
    position = box->end;
  }
  return std::nullopt;
}

// A box's body read whole, when it is at most `limit` bytes.
std::optional<std::vector<std::uint8_t>> ReadBody(std::FILE* file, const Box& box, std::uint64_t limit) {
  const std::uint64_t size = box.end - box.bodyStart;
  if (size > limit || !SeekTo(file, box.bodyStart)) return std::nullopt;
  std::vector<std::uint8_t> body(static_cast<std::size_t>(size));
  if (!ReadBytes(file, body.data(), body.size())) return std::nullopt;
  return body;
}

// Reads big-endian fields from a body, refusing any past its end.
class Fields {
 public:
  explicit Fields(const std::vector<std::uint8_t>& bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}
  bool Take(unsigned size, std::uint64_t& value) {
    if (size > bytes_.size() || at_ > bytes_.size() - size) return false;
    value = BigEndian(bytes_.data() + at_, size);
    at_ += size;
    return true;
  }
  bool Skip(std::uint64_t size) {
    if (size > bytes_.size() - at_) return false;
    at_ += static_cast<std::size_t>(size);
    return true;
  }
  std::size_t At() const { return at_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_;
};

enum class Derived { kGrid, kOverlay };

// The grid and overlay items among iinf's entries (infe versions 2 and 3 name a type; the older ones
// describe no picture item).
std::map<std::uint64_t, Derived> DerivedItems(const std::vector<std::uint8_t>& iinf, std::size_t entriesAt) {
  std::map<std::uint64_t, Derived> derived;
  // Each entry is a box of at least 8 bytes, so the walk ends.
  for (std::size_t start = entriesAt; iinf.size() - start >= 8;) {
    const std::uint64_t size = BigEndian(&iinf[start], 4);
    if (size < 8 || size > iinf.size() - start) break;
    Fields infe(iinf, start + 8);
    std::uint64_t version = 0, flags = 0, id = 0, protection = 0, itemType = 0;
    const bool typed = std::memcmp(&iinf[start + 4], "infe", 4) == 0 && infe.Take(1, version) &&
                       infe.Take(3, flags) && version >= 2 && infe.Take(version == 2 ? 2 : 4, id) &&
                       infe.Take(2, protection) && infe.Take(4, itemType) && infe.At() <= start + size;
    if (typed) {
      if (std::memcmp(&iinf[infe.At() - 4], "grid", 4) == 0) derived[id] = Derived::kGrid;
      if (std::memcmp(&iinf[infe.At() - 4], "iovl", 4) == 0) derived[id] = Derived::kOverlay;
    }
    start += static_cast<std::size_t>(size);
  }
  return derived;
}

// Where each of `wanted`'s data starts, by iloc (construction method 0, the file, or 1, meta's idat):
// the first extent's offset and length.
struct Place {
  std::uint64_t offset;
  std::uint64_t length;
};
std::map<std::uint64_t, Place> Places(const std::vector<std::uint8_t>& iloc, const std::map<std::uint64_t, Derived>& wanted,
                                      std::optional<std::uint64_t> idatStart) {
  std::map<std::uint64_t, Place> places;
  Fields f(iloc);
  std::uint64_t version = 0, flags = 0, sizes = 0, moreSizes = 0, count = 0;
  if (!f.Take(1, version) || !f.Take(3, flags) || version > 2 || !f.Take(1, sizes) || !f.Take(1, moreSizes) ||
      !f.Take(version < 2 ? 2 : 4, count))
    return places;
  const unsigned offsetSize = static_cast<unsigned>(sizes >> 4), lengthSize = static_cast<unsigned>(sizes & 15);
  const unsigned baseSize = static_cast<unsigned>(moreSizes >> 4);
  const unsigned indexSize = version >= 1 ? static_cast<unsigned>(moreSizes & 15) : 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t id = 0, method = 0, reference = 0, base = 0, extents = 0;
    if (!f.Take(version < 2 ? 2 : 4, id)) break;
    if (version >= 1 && !f.Take(2, method)) break;
    if (!f.Take(2, reference) || !f.Take(baseSize, base) || !f.Take(2, extents)) break;
    for (std::uint64_t e = 0; e < extents; ++e) {
      std::uint64_t index = 0, offset = 0, length = 0;
      if (!f.Take(indexSize, index) || !f.Take(offsetSize, offset) || !f.Take(lengthSize, length)) return places;
      const bool inFile = (method & 15) == 0 && reference == 0, inIdat = (method & 15) == 1 && idatStart;
      if (e == 0 && wanted.count(id) != 0 && (inFile || inIdat)) {
        const std::uint64_t start = inIdat ? *idatStart : 0;
        if (base <= ~std::uint64_t{0} - start && offset <= ~std::uint64_t{0} - start - base)
          places[id] = {start + base + offset, length};
      }
    }
  }
  return places;
}

// The canvas a grid (version, flags, rows, columns, then the size) or an overlay (version, flags, four
// 16-bit fill values, then the size) describes; the size is in 32-bit fields when flag 1 is set.
std::optional<std::uint64_t> CanvasPixels(std::FILE* file, std::uint64_t fileLength, const Place& place,
                                          Derived kind) {
  std::uint8_t d[18];
  const unsigned lead = kind == Derived::kGrid ? 4 : 10;
  if (place.offset >= fileLength || !SeekTo(file, place.offset)) return std::nullopt;
  const std::size_t got = std::fread(d, 1, std::min<std::uint64_t>({sizeof d, place.length, fileLength - place.offset}), file);
  if (got < 2) return std::nullopt;
  const unsigned field = (d[1] & 1) ? 4 : 2;
  if (got < lead + 2 * field) return std::nullopt;
  return BigEndian(d + lead, field) * BigEndian(d + lead + field, field);
}

// A picture's tables are a few kilobytes: these allow far more, and refuse what only a crafted file
// would hold.
constexpr std::uint64_t kTableBytesPerItem = 1024;
constexpr std::uint64_t kTableBytesAtLeast = 64 * 1024;

}  // namespace

std::optional<HeifItemTables> ReadHeifItemTables(std::FILE* file, std::uint64_t length, std::uint32_t maxItems) {
  const auto meta = FindBox(file, 0, length, "meta");
  // meta and iinf are full boxes: a version byte and three flag bytes first.
  if (!meta || meta->end - meta->bodyStart < 4) return std::nullopt;
  const std::uint64_t children = meta->bodyStart + 4;
  const auto iinfBox = FindBox(file, children, meta->end, "iinf");
  if (!iinfBox) return std::nullopt;
  std::uint8_t head[8];
  const std::uint64_t available = iinfBox->end - iinfBox->bodyStart;
  if (available < 6 || !SeekTo(file, iinfBox->bodyStart) || !ReadBytes(file, head, 4)) return std::nullopt;
  // Version 0 counts in 16 bits, later versions in 32.
  const unsigned countBytes = head[0] == 0 ? 2 : 4;
  if (available < 4u + countBytes || !ReadBytes(file, head + 4, countBytes)) return std::nullopt;
  HeifItemTables tables;
  tables.items = static_cast<std::uint32_t>(BigEndian(head + 4, countBytes));
  if (tables.items > maxItems) return tables;

  const std::uint64_t tableLimit = std::max(kTableBytesAtLeast, kTableBytesPerItem * tables.items);
  const auto iinf = ReadBody(file, *iinfBox, tableLimit);
  if (!iinf) {
    tables.largestCanvas = kUnknownCanvas;
    return tables;
  }
  const auto derived = DerivedItems(*iinf, 4 + countBytes);
  if (derived.empty()) return tables;
  const auto ilocBox = FindBox(file, children, meta->end, "iloc");
  if (!ilocBox) return tables;
  const auto iloc = ReadBody(file, *ilocBox, tableLimit);
  if (!iloc) {
    tables.largestCanvas = kUnknownCanvas;
    return tables;
  }
  std::optional<std::uint64_t> idatStart;
  if (const auto idat = FindBox(file, children, meta->end, "idat")) idatStart = idat->bodyStart;
  for (const auto& [id, place] : Places(*iloc, derived, idatStart)) {
    if (const auto pixels = CanvasPixels(file, length, place, derived.at(id)))
      tables.largestCanvas = std::max(tables.largestCanvas, *pixels);
  }
  return tables;
}

}  // namespace picture
