/*
 * Cleans a PNG or WebP into a CleanedCopy, and checks such a copy against its original.
 * CleanChunksInto walks the chunks in file order and takes, edits, replaces or leaves out each
 * one. In kLocation mode the position is removed inside chunks that keep their size, so
 * CompareChunks can pair chunks by index. In kAll mode EXIF, XMP and text go, and one small EXIF
 * block is written if the Orientation is above 1; both functions get that value from
 * FirstOrientation. A result that is not ok can leave a half-filled copy behind.
 */
#include "cleaner/clean_chunks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cleaner/chunk_layout.h"
#include "cleaner/clean_notes.h"
#include "cleaner/tiff_edit.h"
#include "cleaner/xmp_gps.h"
#include "cleaner/compare_exif.h"

namespace cleaner {
namespace {

constexpr std::size_t kPngHeader = 8;
constexpr std::size_t kVp8xFlags = 8;  // the flags byte, past the chunk's header
constexpr std::size_t kExifIdLength = 6;

const std::uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

bool Is(const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

void PutBig32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}
void PutLittle32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Writes a chunk of `type` around `data`, as the container lays chunks out.
void AddChunk(CleanedCopy& out, ExifContainer container, const char* type, const std::vector<std::uint8_t>& data) {
  // Both containers use an 8-byte header, but PNG puts the length before the type and RIFF the
  // type before the length.
  std::vector<std::uint8_t> chunk(8);
  const auto length = static_cast<std::uint32_t>(data.size());
  if (container == ExifContainer::kPng) {
    PutBig32(chunk.data(), length);
    std::memcpy(chunk.data() + 4, type, 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.resize(chunk.size() + 4);
    // The CRC covers the type and the data but not the length, hence the start at 4.
    PutBig32(chunk.data() + chunk.size() - 4, PngCrc(chunk.data() + 4, 4 + data.size()));
  } else {
    std::memcpy(chunk.data(), type, 4);
    PutLittle32(chunk.data() + 4, length);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The pad byte is not counted in the length: 5 bytes of data get a length of 5 and a chunk of
    // 14 bytes.
    if (data.size() & 1) chunk.push_back(0);
  }
  out.Add(chunk.data(), chunk.size());
}

// Puts the CRC of the PNG chunk now at `chunk` (its header first) right.
void MendCrc(std::uint8_t* chunk, std::size_t length) {
  // Works only while the data keeps its length, since the CRC is written straight after it.
  PutBig32(chunk + kPngHeader + length, PngCrc(chunk + 4, 4 + length));
}

bool CrcHolds(const std::uint8_t* file, const Chunk& chunk) {
  const std::uint8_t* at = file + chunk.data + chunk.length;
  const std::uint32_t crc = std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
  return crc == PngCrc(file + chunk.start + 4, 4 + chunk.length);
}

// Whether a PNG's raw profile holds what may tell the position: ImageMagick's EXIF, APP1 or XMP.
bool RawProfileMayLocate(const std::uint8_t* file, const Chunk& chunk) {
  const std::string_view keyword = ChunkData(file, chunk).substr(0, ChunkData(file, chunk).find('\0'));
  std::string lower(keyword);
  // Lowers ASCII letters only, whatever the locale, so "Raw profile type APP1" is found as "app1".
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return lower.find("exif") != std::string::npos || lower.find("app1") != std::string::npos ||
         lower.find("xmp") != std::string::npos;
}

// For kExif chunks only: payload stays 0 for kinds that have none, and the view would then start
// at the file's first byte.
std::string_view TiffOfChunk(const std::uint8_t* file, const Chunk& chunk) {
  return {reinterpret_cast<const char*>(file) + chunk.payload, chunk.data + chunk.length - chunk.payload};
}

std::string_view PacketOfChunk(const std::uint8_t* file, const Chunk& chunk) {
  return {reinterpret_cast<const char*>(file) + chunk.payload, chunk.data + chunk.length - chunk.payload};
}

// The Orientation of the first EXIF chunk (0 without), and its byte order.
std::uint16_t FirstOrientation(const std::uint8_t* file, const ChunkLayout& layout, bool& littleEndian) {
  // The search ends at the first EXIF chunk even if that one has no Orientation. Without an EXIF
  // chunk littleEndian keeps the caller's value.
  for (const Chunk& chunk : layout.chunks) {
    if (chunk.kind != ChunkKind::kExif) continue;
    const std::string_view tiff = TiffOfChunk(file, chunk);
    littleEndian = !tiff.empty() && tiff[0] == 'I';
    return BlockOrientation(Bytes(tiff), tiff.size());
  }
  return 0;
}

}  // namespace

CleanResult CleanChunksInto(const std::uint8_t* original, std::size_t size, ExifContainer container,
                            CleanMode mode, CleanedCopy& out) {
  CleanResult result;
  ChunkLayout layout;
  if (!ReadChunkLayout(original, size, container, layout, result.reason)) return result;
  const bool png = container == ExifContainer::kPng;
  Tally tally;
  tally.unit = "chunk";
  bool littleEndian = true;
  const std::uint16_t orientation = FirstOrientation(original, layout, littleEndian);
  // An Orientation of 1 shows the picture as it is stored, the same as having none, so it is not
  // written back.
  const bool keepOrientation = mode == CleanMode::kAll && orientation > 1;
  std::vector<std::uint8_t> orientationTiff = OrientationOnlyExif(orientation, littleEndian);
  // OrientationOnlyExif begins with the 6-byte id a JPEG segment needs; in a chunk the TIFF block
  // stands alone.
  orientationTiff.erase(orientationTiff.begin(), orientationTiff.begin() + kExifIdLength);
  bool orientationWritten = false;

  // A RIFF header is the copy's own: its size is the copy's.
  const std::size_t header = png ? (out.Take(original, layout.first), 0) : out.Add(original, layout.first);
  for (const Chunk& chunk : layout.chunks) {
    const std::uint8_t* bytes = original + chunk.start;
    switch (chunk.kind) {
      case ChunkKind::kPicture:
        // A PNG's eXIf goes before its image data.
        if (png && keepOrientation && !orientationWritten && Is(chunk, "IDAT")) {
          // Reached when no EXIF chunk came before the image data. In a PNG of IHDR, IDAT, eXIf,
          // IEND the new eXIf goes before IDAT, and the old one is later dropped without a second
          // being written.
          AddChunk(out, container, "eXIf", orientationTiff);
          orientationWritten = true;
        }
        if (!png && mode == CleanMode::kAll && Is(chunk, "VP8X") && chunk.length > 0) {
          const std::size_t own = out.Add(bytes, chunk.size);
          std::uint8_t& flags = out.Own(own)[kVp8xFlags];
          // The flags must announce just the metadata the copy will have, and VP8X is written
          // before the EXIF chunk is reached. Flags of 0x1C become 0x18 when the Orientation is
          // kept and 0x10 when it is not.
          flags = static_cast<std::uint8_t>((flags & ~(kVp8xExif | kVp8xXmp)) | (keepOrientation ? kVp8xExif : 0));
          continue;
        }
        out.Take(bytes, chunk.size);
        continue;
      case ChunkKind::kExif:
        if (mode == CleanMode::kAll) {
          ++tally.exifDropped;
          // Only the first EXIF chunk can be replaced; later ones are counted and dropped.
          if (keepOrientation && !orientationWritten) {
            AddChunk(out, container, png ? "eXIf" : "EXIF", orientationTiff);
            orientationWritten = true;
            tally.orientationKept = orientation;
          }
          continue;
        }
        {
          const std::size_t own = out.Add(bytes, chunk.size);
          // The TIFF block starts 8 bytes into the chunk, or 14 when the "Exif" id comes first.
          // The removal works in place, so the chunk's length field still holds.
          const GpsRemoval removal =
              RemoveGpsInPlace(out.Own(own) + (chunk.payload - chunk.start), chunk.data + chunk.length - chunk.payload);
          tally.gpsPointers += removal.pointers;
          tally.gpsEntries += removal.entries;
          if (png) MendCrc(out.Own(own), chunk.length);
        }
        continue;
      case ChunkKind::kXmp:
        if (mode == CleanMode::kAll) {
          ++tally.xmpDropped;
          continue;
        }
        // Refusing leaves ok false; the packet is not unpacked here, so nothing can be said about
        // what it holds.
        if (chunk.compressed) {
          result.reason = "its XMP packet is compressed, and may hold the position";
          return result;
        }
        {
          std::string packet(PacketOfChunk(original, chunk));
          const int removed = RemoveXmpGps(packet);
          // A negative count means the markup could not be followed. That stops the clean only if
          // "GPS" appears in the packet; otherwise the chunk is taken unchanged below.
          if (removed < 0 && packet.find("GPS") != std::string::npos) {
            result.reason = "its XMP packet's markup cannot be followed to its end, and it may hold the position";
            return result;
          }
          if (removed > 0) {
            const std::size_t own = out.Add(bytes, chunk.size);
            // The chunk's header and size are not touched, so the edited packet must be exactly as
            // long as it was.
            std::memcpy(out.Own(own) + (chunk.payload - chunk.start), packet.data(), packet.size());
            if (png) MendCrc(out.Own(own), chunk.length);
            tally.xmpProperties += static_cast<std::size_t>(removed);
            continue;
          }
        }
        out.Take(bytes, chunk.size);
        continue;
      case ChunkKind::kRawProfile:
        // In kAll mode the chunk needs no such look, as it falls through and is dropped with the
        // other text.
        if (mode == CleanMode::kLocation && RawProfileMayLocate(original, chunk)) {
          result.reason = "it holds EXIF or XMP as a raw profile in a text chunk, which is not rewritten";
          return result;
        }
        [[fallthrough]];
      case ChunkKind::kText:
        if (mode == CleanMode::kAll) {
          ++tally.textDropped;
          continue;
        }
        out.Take(bytes, chunk.size);
        continue;
    }
  }
  if (keepOrientation && !orientationWritten) {
    result.reason = "it has no image data to put its Orientation before";
    return result;
  }
  // The eXIf written before IDAT does not set the tally, so it is set here for both ways.
  if (keepOrientation) tally.orientationKept = orientation;
  // Nothing past layout.end was copied, so this is the count of bytes left behind.
  tally.trailerDropped = size - layout.end;
  // Has to come after the last chunk, when the copy's size is final: a copy of 1000 bytes gets a
  // RIFF size of 992.
  if (!png) PutLittle32(out.Own(header) + 4, static_cast<std::uint32_t>(out.size() - 8));
  result.ok = true;
  NoteTally(tally, mode, result);
  return result;
}

std::string CompareChunks(const std::uint8_t* original, std::size_t originalSize, const std::uint8_t* copy,
                          std::size_t copySize, ExifContainer container, CleanMode mode) {
  ChunkLayout before, after;
  std::string why;
  if (!ReadChunkLayout(original, originalSize, container, before, why)) return "from an original that " + why;
  if (!ReadChunkLayout(copy, copySize, container, after, why)) return "broken: " + why;
  // For a WebP this also proves the RIFF size right, which the header comparison below leaves out.
  if (after.end != copySize) return "with bytes after the file's end";
  const bool png = container == ExifContainer::kPng;
  // The signature, or the RIFF header but its size.
  const bool sameHeader = before.first == after.first &&
                          (png ? std::memcmp(original, copy, before.first) == 0
                               : std::memcmp(original, copy, 4) == 0 && std::memcmp(original + 8, copy + 8, 4) == 0);
  if (!sameHeader) return "with another file header";
  // Takes in the header and the CRC or pad byte, so a changed CRC counts as a difference too.
  const auto whole = [](const std::uint8_t* file, const Chunk& chunk) {
    return std::string_view(reinterpret_cast<const char*>(file) + chunk.start, chunk.size);
  };
  if (mode == CleanMode::kLocation) {
    if (before.chunks.size() != after.chunks.size()) return "with other chunks than the original's";
    for (std::size_t i = 0; i < before.chunks.size(); ++i) {
      const Chunk& a = before.chunks[i];
      const Chunk& b = after.chunks[i];
      if (a.kind != b.kind || a.size != b.size || std::memcmp(a.type, b.type, 4) != 0) {
        return "with other chunks than the original's";
      }
      if (b.kind == ChunkKind::kExif) {
        const std::string fault = CompareExifWithoutPosition(TiffOfChunk(original, a), TiffOfChunk(copy, b));
        if (!fault.empty()) return fault;
        if (png && !CrcHolds(copy, b)) return "with an eXIf chunk whose CRC is wrong";
      } else if (b.kind == ChunkKind::kXmp) {
        if (HoldsXmpGps(PacketOfChunk(copy, b))) return "still holding exif:GPS properties in its XMP packet";
        // Repeats the removal on the original's packet and expects the same bytes. The bytes
        // before the packet, from the chunk's header on, must match as well.
        std::string expected(PacketOfChunk(original, a));
        RemoveXmpGps(expected);
        if (expected != PacketOfChunk(copy, b) ||
            std::memcmp(original + a.start, copy + b.start, a.payload - a.start) != 0) {
          return "with an XMP packet that differs from the original's elsewhere";
        }
        if (png && !CrcHolds(copy, b)) return "with an XMP chunk whose CRC is wrong";
      } else if (whole(original, a) != whole(copy, b)) {
        return "with a chunk that differs from the original's";
      }
    }
    return "";
  }
  bool littleEndian = true;
  const std::uint16_t orientation = FirstOrientation(original, before, littleEndian);
  // In kAll mode indexes no longer line up, so the copy's picture chunks are matched in order
  // against this list, with an EXIF chunk allowed between them.
  std::vector<const Chunk*> pictures;
  for (const Chunk& chunk : before.chunks) {
    if (chunk.kind == ChunkKind::kPicture) pictures.push_back(&chunk);
  }
  std::size_t picture = 0, exif = 0;
  for (const Chunk& chunk : after.chunks) {
    if (chunk.kind == ChunkKind::kExif) {
      const std::string_view tiff = TiffOfChunk(copy, chunk);
      BlockMap map;
      // The block must have one entry, the original's Orientation, in the original's byte order.
      // Counting first makes a second EXIF chunk fail whatever it holds.
      if (++exif > 1 || !MapBlock(Bytes(tiff), tiff.size(), map) || map.entries.size() != 1 ||
          map.littleEndian != littleEndian || BlockOrientation(Bytes(tiff), tiff.size()) != orientation ||
          (png && !CrcHolds(copy, chunk))) {
        return "with an EXIF block that holds more than the Orientation";
      }
      continue;
    }
    if (chunk.kind != ChunkKind::kPicture) return "still holding XMP or text";
    if (picture == pictures.size()) return "with other chunks than the original's";
    const Chunk& original_chunk = *pictures[picture++];
    std::string a(whole(original, original_chunk)), b(whole(copy, chunk));
    if (!png && Is(chunk, "VP8X") && a.size() > kVp8xFlags && b.size() > kVp8xFlags) {
      a[kVp8xFlags] = static_cast<char>(a[kVp8xFlags] & ~(kVp8xExif | kVp8xXmp));
      // The XMP flag must be clear and the EXIF flag set exactly when the Orientation is above 1.
      // Both bits are then cleared on each side, so that the comparison below covers the other
      // flags: 0x1C and 0x18 both become 0x10.
      if ((b[kVp8xFlags] & kVp8xXmp) || ((b[kVp8xFlags] & kVp8xExif) != 0) != (orientation > 1)) {
        return "with VP8X flags that do not match its chunks";
      }
      b[kVp8xFlags] = static_cast<char>(b[kVp8xFlags] & ~(kVp8xExif | kVp8xXmp));
    }
    if (a != b) return "with a chunk that differs from the original's";
  }
  // Extra picture chunks were caught in the loop; this catches missing ones at the end.
  if (picture != pictures.size()) return "without all of the original's picture chunks";
  // Also turns down an EXIF block written for an Orientation of 1 or none, which the loop may have
  // let through.
  if ((orientation > 1) != (exif == 1)) return "without the original's Orientation";
  return "";
}

}  // namespace cleaner
