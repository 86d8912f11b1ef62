#include "exif/png_locator.h"

#include <cstring>

#include "exif/source_reads.h"

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t kHeaderSize = 8;  // length and type
constexpr std::uint64_t kCrcSize = 4;
// The format keeps lengths below 2^31.
constexpr std::uint64_t kMaxLength = 0x7FFFFFFF;
constexpr char kJpegExifId[6] = {'E', 'x', 'i', 'f', 0, 0};

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct ChunkHeader {
  std::uint64_t length = 0;
  std::uint8_t type[4] = {};
};

// The header at `at`, and whether its type is four letters as every chunk type is.
bool ReadHeader(ByteSource& source, std::uint64_t at, ChunkHeader& header, bool& isChunk) {
  std::uint8_t raw[kHeaderSize];
  if (!source_reads::CopyAt(source, at, kHeaderSize, raw)) return false;
  header.length =
      std::uint64_t{raw[0]} << 24 | std::uint64_t{raw[1]} << 16 | std::uint64_t{raw[2]} << 8 | raw[3];
  std::memcpy(header.type, raw + 4, 4);
  isChunk = IsLetter(raw[4]) && IsLetter(raw[5]) && IsLetter(raw[6]) && IsLetter(raw[7]);
  return true;
}

}  // namespace

ExifLocation LocatePngExif(ByteSource& source, LocatorNote* note) {
  std::uint8_t signature[sizeof kSignature];
  if (!source_reads::CopyAt(source, 0, sizeof kSignature, signature) ||
      std::memcmp(signature, kSignature, sizeof kSignature) != 0) {
    return NotFound(LocatorFault::kNotContainer, note);
  }
  std::uint64_t at = sizeof kSignature;
  for (std::uint32_t chunks = 0;; ++chunks) {
    if (chunks == png_limits::kMaxChunks) return NotFound(LocatorFault::kTooMany, note);
    ChunkHeader header;
    bool isChunk = false;
    // No IEND: the file was cut short before any eXIf.
    if (!ReadHeader(source, at, header, isChunk)) return NotFound(LocatorFault::kTruncated, note);
    if (!isChunk || header.length > kMaxLength) return NotFound(LocatorFault::kBadSize, note);
    const std::uint64_t data = at + kHeaderSize;
    const std::uint64_t next = data + header.length + kCrcSize;
    if (std::memcmp(header.type, "IEND", 4) == 0) return NotFound(LocatorFault::kNoExif, note);
    if (std::memcmp(header.type, "eXIf", 4) != 0) {
      at = next;
      continue;
    }
    // A length that does not lead to the next chunk would hand the walker the wrong bytes.
    ChunkHeader following;
    bool followedByChunk = false;
    if (ReadHeader(source, next, following, followedByChunk) && !followedByChunk) {
      return NotFound(LocatorFault::kBadSize, note);
    }
    std::uint8_t id[sizeof kJpegExifId];
    const bool jpegId = header.length >= sizeof id && source_reads::CopyAt(source, data, sizeof id, id) &&
                        std::memcmp(id, kJpegExifId, sizeof id) == 0;
    if (note) note->fault = LocatorFault::kNone;
    return FoundBlock(jpegId ? data + sizeof id : data, data + header.length);
  }
}
