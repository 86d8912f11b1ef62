/*
 * Locates the pictures of a multi-picture JPEG from the MPF block in an APP2 segment and rewrites
 * single entries of that block. ReadMpoIndex turns the 16-byte entries into ranges of the file and
 * fills its result after the last check, so a failed check leaves `found` false. The entry
 * positions and byte order it returns are what WriteMpoEntry needs to change a size or offset in
 * place.
 */
#include "cleaner/mpo_index.h"

#include <algorithm>
#include <cstring>

namespace cleaner {
namespace {

constexpr std::uint8_t kApp2 = 0xE2;
constexpr std::uint16_t kTagMpEntry = 0xB002;
constexpr std::size_t kMpEntrySize = 16;
// Cameras write two pictures, panoramas a handful; more is no file's.
constexpr std::size_t kMostPictures = 64;

std::uint32_t Get(const std::uint8_t* p, int bytes, bool little) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint32_t{p[little ? i : bytes - 1 - i]} << (8 * i);
  return value;
}

}  // namespace

MpoIndex ReadMpoIndex(const std::uint8_t* file, std::size_t size, const JpegLayout& layout) {
  MpoIndex index;
  for (std::size_t s = 0; s < layout.segments.size(); ++s) {
    const JpegSegment& segment = layout.segments[s];
    const std::size_t end = segment.start + segment.size;
    // 4 bytes of identifier and 8 of TIFF header must fit before either is read. The first segment
    // that passes decides the outcome, since each path below returns.
    if (segment.marker != kApp2 || end - segment.body < 4 + 8 ||
        std::memcmp(file + segment.body, "MPF\0", 4) != 0) {
      continue;
    }
    const std::size_t tiff = segment.body + 4;
    const std::size_t length = end - tiff;
    const std::uint8_t* block = file + tiff;
    bool little;
    if (block[0] == 'I' && block[1] == 'I') {
      little = true;
    } else if (block[0] == 'M' && block[1] == 'M') {
      little = false;
    } else {
      return index;
    }
    const std::uint32_t ifd = Get(block + 4, 4, little);
    if (ifd > length || length - ifd < 2) return index;
    const std::uint32_t count = Get(block + ifd, 2, little);
    std::uint64_t entriesAt = 0, entriesSize = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t at = std::uint64_t{ifd} + 2 + 12 * std::uint64_t{i};
      if (at + 12 > length) return index;
      const std::uint16_t tag = static_cast<std::uint16_t>(Get(block + at, 2, little));
      // Without this tag both variables stay 0 and the size test below rejects the index; if the
      // tag repeats, the last one counts.
      if (tag != kTagMpEntry) continue;
      entriesSize = Get(block + at + 4, 4, little);
      entriesAt = Get(block + at + 8, 4, little);
    }
    if (entriesSize == 0 || entriesSize % kMpEntrySize != 0 || entriesSize / kMpEntrySize > kMostPictures ||
        entriesAt > length || entriesSize > length - entriesAt) {
      return index;
    }
    std::vector<MpoPicture> pictures;
    for (std::uint64_t e = 0; e < entriesSize / kMpEntrySize; ++e) {
      const std::size_t at = static_cast<std::size_t>(tiff + entriesAt + kMpEntrySize * e);
      MpoPicture picture;
      picture.size = Get(file + at + 4, 4, little);
      const std::uint32_t offset = Get(file + at + 8, 4, little);
      // Offsets count from the TIFF header, not the file: with the header at 36, an offset of 5000
      // starts a picture at 5036. The first entry's offset must be 0, meaning the file's start.
      picture.start = e == 0 ? 0 : tiff + offset;
      picture.entryAt = at;
      if ((e == 0) != (offset == 0) || picture.start > size || picture.size > size - picture.start) return index;
      pictures.push_back(picture);
    }
    // The first picture stays in front. Each one carries its `entryAt`, so sorting doesn't lose
    // which entry describes it.
    std::sort(pictures.begin() + 1, pictures.end(),
              [](const MpoPicture& a, const MpoPicture& b) { return a.start < b.start; });
    // After the sort, comparing neighbours is enough to find an overlap; gaps between pictures are
    // accepted.
    for (std::size_t p = 1; p < pictures.size(); ++p) {
      if (pictures[p].start < pictures[p - 1].start + pictures[p - 1].size) return index;
    }
    // The first picture holds the index itself.
    if (pictures[0].size < end) return index;
    index.found = true;
    index.littleEndian = little;
    index.tiffStart = tiff;
    index.segment = s;
    index.pictures = std::move(pictures);
    return index;
  }
  return index;
}

void WriteMpoEntry(std::uint8_t* file, std::size_t entryAt, bool littleEndian, std::uint32_t size,
                   std::uint32_t offset) {
  // For little endian the lowest byte of the size goes to entry byte 4, for big endian to byte 7.
  for (int i = 0; i < 4; ++i) {
    const int place = littleEndian ? i : 3 - i;
    file[entryAt + 4 + place] = static_cast<std::uint8_t>(size >> (8 * i));
    file[entryAt + 8 + place] = static_cast<std::uint8_t>(offset >> (8 * i));
  }
}

}  // namespace cleaner
