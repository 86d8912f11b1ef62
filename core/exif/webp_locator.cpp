#include "exif/webp_locator.h"

#include <cstring>

#include "exif/source_reads.h"

namespace {

constexpr std::uint64_t kRiffHeaderSize = 12;  // "RIFF", the size of what follows, "WEBP"
constexpr std::uint64_t kChunkHeaderSize = 8;  // the type, the size of the data
constexpr char kJpegExifId[6] = {'E', 'x', 'i', 'f', 0, 0};

}  // namespace

ExifLocation LocateWebpExif(ByteSource& source, LocatorNote* note) {
  std::uint8_t head[kRiffHeaderSize];
  if (!source_reads::CopyAt(source, 0, sizeof head, head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WEBP", 4) != 0) {
    return NotFound(LocatorFault::kNotContainer, note);
  }
  const std::uint64_t riffEnd = 8 + (std::uint64_t{head[7]} << 24 | std::uint64_t{head[6]} << 16 |
                                     std::uint64_t{head[5]} << 8 | head[4]);
  if (riffEnd < kRiffHeaderSize) return NotFound(LocatorFault::kBadSize, note);

  std::uint64_t at = kRiffHeaderSize;
  for (std::uint32_t chunks = 0; riffEnd - at >= kChunkHeaderSize; ++chunks) {
    if (chunks == webp_limits::kMaxChunks) return NotFound(LocatorFault::kTooMany, note);
    std::uint8_t type[4];
    std::uint64_t size = 0;
    if (!source_reads::CopyAt(source, at, 4, type) ||
        !source_reads::LittleEndianAt(source, at + 4, 4, size)) {
      return NotFound(LocatorFault::kTruncated, note);
    }
    // A simple file (VP8 or VP8L first) has nowhere to say it carries more.
    if (chunks == 0 && std::memcmp(type, "VP8X", 4) != 0) return NotFound(LocatorFault::kNoExif, note);
    const std::uint64_t data = at + kChunkHeaderSize;
    if (size > riffEnd - data) return NotFound(LocatorFault::kBadSize, note);
    if (std::memcmp(type, "EXIF", 4) == 0) {
      std::uint8_t id[sizeof kJpegExifId];
      const bool jpegId = size >= sizeof id && source_reads::CopyAt(source, data, sizeof id, id) &&
                          std::memcmp(id, kJpegExifId, sizeof id) == 0;
      if (note) note->fault = LocatorFault::kNone;
      return FoundBlock(jpegId ? data + sizeof id : data, data + size);
    }
    // The pad byte of an odd size may be missing at the very end.
    at = data + size + (size & 1);
    if (at > riffEnd) break;
  }
  return NotFound(LocatorFault::kNoExif, note);
}
