// A PNG or a WebP as the cleaner takes it apart: its chunks in order, each with what it holds, and
// where the container says the file ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exif/locate_exif.h"

namespace cleaner {

enum class ChunkKind {
  kExif,        // PNG eXIf, WebP EXIF: a TIFF block, after "Exif\0\0" with some writers
  kXmp,         // PNG iTXt "XML:com.adobe.xmp", WebP "XMP "
  kText,        // PNG's other text chunks (tEXt, zTXt, iTXt): descriptions, comments, authors
  kRawProfile,  // PNG text holding EXIF, XMP or IPTC as a "Raw profile type" (ImageMagick's)
  kPicture,     // everything else: the header, the palette, the image data, ICC, VP8X, animation
};

struct Chunk {
  std::size_t start = 0;  // its header's first byte
  std::size_t size = 0;   // up to the next chunk: header, data, CRC or pad byte
  std::size_t data = 0;   // its data's first byte
  std::size_t length = 0;
  char type[4] = {};
  ChunkKind kind = ChunkKind::kPicture;
  // For kExif, where the TIFF block begins (past "Exif\0\0"); for kXmp, where the packet begins and
  // whether a PNG's is compressed.
  std::size_t payload = 0;
  bool compressed = false;
};

struct ChunkLayout {
  ExifContainer container = ExifContainer::kUnknown;
  std::size_t first = 0;  // the first chunk's place: what comes before is the signature or RIFF header
  std::vector<Chunk> chunks;
  std::size_t end = 0;  // past IEND, or the RIFF size's end: what follows is a trailer
};

// Takes a PNG or a WebP apart; false with why, in words for the tool's message.
bool ReadChunkLayout(const std::uint8_t* file, std::size_t size, ExifContainer container, ChunkLayout& layout,
                     std::string& why);

// A chunk's data, `skip` bytes in.
inline std::string_view ChunkData(const std::uint8_t* file, const Chunk& chunk, std::size_t skip = 0) {
  const std::size_t from = skip < chunk.length ? chunk.data + skip : chunk.data + chunk.length;
  return {reinterpret_cast<const char*>(file) + from, chunk.data + chunk.length - from};
}

// CRC-32 as PNG computes it over a chunk's type and data.
std::uint32_t PngCrc(const std::uint8_t* bytes, std::size_t size);

// WebP's VP8X flags for an EXIF and an XMP chunk.
constexpr std::uint8_t kVp8xExif = 0x08;
constexpr std::uint8_t kVp8xXmp = 0x04;

}  // namespace cleaner
