/*
 * Splits a PNG or WebP held in memory into a ChunkLayout, the chunks in file order with their
 * offsets and kinds. ReadChunkLayout resets the layout and passes it to ReadPng or ReadWebp, which
 * walk the chunk headers and test each length against the bytes left before looking at the data.
 * The offsets are positions in the caller's buffer, so a layout means something only beside those
 * same bytes. PngCrc stands apart: the walk steps over the stored CRCs without checking them.
 */
#include "cleaner/chunk_layout.h"

#include <cstring>

#include "exif/png_locator.h"
#include "exif/webp_locator.h"

namespace cleaner {
namespace {

constexpr std::size_t kPngSignature = 8;
constexpr std::size_t kPngHeader = 8;  // length and type
constexpr std::size_t kPngCrc = 4;
constexpr std::size_t kRiffHeader = 12;  // "RIFF", the size, "WEBP"
constexpr std::size_t kRiffChunkHeader = 8;
constexpr char kExifId[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr char kXmpKeyword[] = "XML:com.adobe.xmp";

std::uint32_t Big32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
std::uint32_t Little32(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// The type has no closing zero, so exactly four bytes are compared; WebP's "XMP " needs its space.
bool Is(const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

// Gives data or data + 6, never past the data's end: a chunk of just the six id bytes yields an
// empty TIFF block, and a shorter one is not compared.
std::size_t PastExifId(const std::uint8_t* file, const Chunk& chunk) {
  const bool id = chunk.length >= sizeof kExifId && std::memcmp(file + chunk.data, kExifId, sizeof kExifId) == 0;
  return chunk.data + (id ? sizeof kExifId : 0);
}

// A PNG text chunk's keyword, and for an iTXt where its text begins and whether it is compressed.
void ClassifyPngText(const std::uint8_t* file, Chunk& chunk) {
  const std::string_view data = ChunkData(file, chunk);
  const std::size_t keywordEnd = data.find('\0');
  // Without a zero keywordEnd is npos, and the whole data counts as the keyword.
  const std::string_view keyword = data.substr(0, keywordEnd);
  chunk.kind = ChunkKind::kText;
  if (keyword.rfind("Raw profile type ", 0) == 0) {
    chunk.kind = ChunkKind::kRawProfile;
    return;
  }
  if (!Is(chunk, "iTXt") || keyword != kXmpKeyword || keywordEnd == std::string_view::npos) return;
  // iTXt: keyword, zero, the compression flag and method, a language tag and a translated keyword,
  // each ended by a zero, then the text.
  std::size_t at = keywordEnd + 1;
  if (data.size() - at < 2) return;
  // A return further down can leave this set on a chunk that stays kText, so read it only for
  // kXmp.
  chunk.compressed = data[at] != 0;
  at += 2;
  for (int field = 0; field < 2; ++field) {
    const std::size_t zero = data.find('\0', at);
    if (zero == std::string_view::npos) return;
    at = zero + 1;
  }
  chunk.kind = ChunkKind::kXmp;
  // With the 17-character keyword and two empty fields, the flag is at 18, the fields' zeros at 20
  // and 21, and the packet at data + 22.
  chunk.payload = chunk.data + at;
}

bool ReadPng(const std::uint8_t* file, std::size_t size, ChunkLayout& layout, std::string& why) {
  layout.first = kPngSignature;
  std::size_t at = kPngSignature;
  while (layout.chunks.size() < png_limits::kMaxChunks) {
    if (size - at < kPngHeader + kPngCrc) {
      why = "the PNG file ends before its IEND chunk";
      return false;
    }
    Chunk chunk;
    chunk.start = at;
    chunk.length = Big32(file + at);
    std::memcpy(chunk.type, file + at + 4, 4);
    chunk.data = at + kPngHeader;
    if (chunk.length > size - chunk.data - kPngCrc) {
      why = "a PNG chunk's length reaches past the file's end";
      return false;
    }
    chunk.size = kPngHeader + chunk.length + kPngCrc;
    if (Is(chunk, "eXIf")) {
      chunk.kind = ChunkKind::kExif;
      chunk.payload = PastExifId(file, chunk);
    } else if (Is(chunk, "tEXt") || Is(chunk, "zTXt") || Is(chunk, "iTXt")) {
      ClassifyPngText(file, chunk);
    }
    layout.chunks.push_back(chunk);
    at += chunk.size;
    // IEND itself is listed, but nothing after it is read, so whatever follows cannot make the
    // file fail.
    if (Is(chunk, "IEND")) {
      layout.end = at;
      return true;
    }
  }
  why = "more PNG chunks than any photo has";
  return false;
}

bool ReadWebp(const std::uint8_t* file, std::size_t size, ChunkLayout& layout, std::string& why) {
  layout.first = kRiffHeader;
  if (size < kRiffHeader) {
    why = "the WebP file ends inside its header";
    return false;
  }
  // The RIFF size leaves out the 8 bytes before "WEBP". Adding them in 64 bits keeps a size of
  // 0xFFFFFFFF from wrapping round to 7. The smallest size accepted is 4, which ends the file at
  // 12 with no chunks.
  const std::uint64_t riffEnd = 8 + std::uint64_t{Little32(file + 4)};
  if (riffEnd > size || riffEnd < kRiffHeader) {
    why = "the WebP file's RIFF size does not fit the file";
    return false;
  }
  layout.end = static_cast<std::size_t>(riffEnd);
  std::size_t at = kRiffHeader;
  while (layout.end - at >= kRiffChunkHeader) {
    if (layout.chunks.size() == webp_limits::kMaxChunks) {
      why = "more WebP chunks than any photo has";
      return false;
    }
    Chunk chunk;
    chunk.start = at;
    std::memcpy(chunk.type, file + at, 4);
    chunk.length = Little32(file + at + 4);
    chunk.data = at + kRiffChunkHeader;
    if (chunk.length > layout.end - chunk.data) {
      why = "a WebP chunk's size reaches past the file's end";
      return false;
    }
    // The pad byte of an odd size may be missing at the very end.
    chunk.size = kRiffChunkHeader + chunk.length + ((chunk.length & 1) && chunk.data + chunk.length < layout.end);
    if (Is(chunk, "EXIF")) {
      chunk.kind = ChunkKind::kExif;
      chunk.payload = PastExifId(file, chunk);
    } else if (Is(chunk, "XMP ")) {
      chunk.kind = ChunkKind::kXmp;
      chunk.payload = chunk.data;
    }
    layout.chunks.push_back(chunk);
    at += chunk.size;
  }
  // The loop stops with fewer than 8 bytes left, so 1 to 7 stray bytes inside the RIFF size end up
  // here.
  if (at != layout.end) {
    why = "the WebP file's chunks do not end where its RIFF size says";
    return false;
  }
  return true;
}

}  // namespace

bool ReadChunkLayout(const std::uint8_t* file, std::size_t size, ExifContainer container, ChunkLayout& layout,
                     std::string& why) {
  layout = ChunkLayout();
  layout.container = container;
  return container == ExifContainer::kPng ? ReadPng(file, size, layout, why) : ReadWebp(file, size, layout, why);
}

std::uint32_t PngCrc(const std::uint8_t* bytes, std::size_t size) {
  static const auto table = [] {
    struct Table {
      std::uint32_t entries[256];
    } t{};
    // Each entry is what eight shift steps make of one byte value, so the loop below needs one
    // lookup per byte. For n = 128, seven shifts give 1 and the eighth gives 0xEDB88320.
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t.entries[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table.entries[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace cleaner
