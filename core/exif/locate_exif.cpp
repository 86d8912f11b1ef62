#include "exif/locate_exif.h"

#include <algorithm>
#include <cstring>

#include "exif/cr3_locator.h"
#include "exif/heif_locator.h"
#include "exif/jpeg_locator.h"
#include "exif/png_locator.h"
#include "exif/raf_locator.h"
#include "exif/tiff_locator.h"
#include "exif/webp_locator.h"

namespace {

constexpr std::size_t kSniffSize = 16;

}  // namespace

const char* ContainerName(ExifContainer container) {
  switch (container) {
    case ExifContainer::kJpeg: return "JPEG";
    case ExifContainer::kHeif: return "HEIF";
    case ExifContainer::kTiff: return "TIFF";
    case ExifContainer::kRaf: return "RAF";
    case ExifContainer::kCr3: return "CR3";
    case ExifContainer::kPng: return "PNG";
    case ExifContainer::kWebp: return "WebP";
    case ExifContainer::kUnknown: break;
  }
  return "";
}

ExifContainer SniffContainer(ByteSource& source) {
  std::uint8_t head[kSniffSize] = {};
  const std::uint64_t size = source.Size();
  const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(size, kSniffSize));
  const LentBytes lent = source.Fetch(0, have);
  const std::size_t got = std::min(lent.length, have);
  if (got == 0) return ExifContainer::kUnknown;
  std::memcpy(head, lent.data, got);

  const auto begins = [&](const void* bytes, std::size_t length, std::size_t at = 0) {
    return got >= at + length && std::memcmp(head + at, bytes, length) == 0;
  };
  std::uint16_t magic = 0;
  if (begins("\xFF\xD8\xFF", 3)) return ExifContainer::kJpeg;
  if (got >= 4 && TiffFileMagic(head, magic)) return ExifContainer::kTiff;
  if (begins(raf_layout::kSignature, 16)) return ExifContainer::kRaf;
  if (begins("\x89PNG\r\n\x1A\n", 8)) return ExifContainer::kPng;
  if (begins("RIFF", 4) && begins("WEBP", 4, 8)) return ExifContainer::kWebp;
  if (begins("ftyp", 4, 4)) return begins("crx ", 4, 8) ? ExifContainer::kCr3 : ExifContainer::kHeif;
  return ExifContainer::kUnknown;
}

LocatedExif LocateExif(ByteSource& source) {
  LocatedExif found;
  found.container = SniffContainer(source);
  switch (found.container) {
    case ExifContainer::kHeif: found.location = LocateHeifExif(source, &found.note); break;
    case ExifContainer::kTiff: found.location = LocateTiffExif(source, &found.note); break;
    case ExifContainer::kRaf: found.location = LocateRafExif(source, &found.note); break;
    case ExifContainer::kCr3: found.location = LocateCr3Exif(source, &found.note); break;
    case ExifContainer::kPng: found.location = LocatePngExif(source, &found.note); break;
    case ExifContainer::kWebp: found.location = LocateWebpExif(source, &found.note); break;
    case ExifContainer::kJpeg:
    case ExifContainer::kUnknown: found.location = LocateJpegExif(source); break;
  }
  return found;
}
