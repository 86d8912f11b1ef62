#include "exif/tiff_locator.h"

#include "exif/source_reads.h"

namespace {

constexpr std::uint16_t kTiff = 42;
constexpr std::uint16_t kBigTiff = 43;
constexpr std::uint16_t kOlympusRo = 0x4F52;  // "RO" in Intel order, "OR" in Motorola order
constexpr std::uint16_t kOlympusRs = 0x5352;
constexpr std::uint16_t kPanasonic = 0x0055;

// TIFF's header is the byte-order mark, the magic number and IFD0's offset.
constexpr std::size_t kHeaderSize = 8;

}  // namespace

bool TiffFileMagic(const std::uint8_t* head, std::uint16_t& magic) {
  if (head[0] == 'I' && head[1] == 'I') {
    magic = static_cast<std::uint16_t>(head[2] | head[3] << 8);
  } else if (head[0] == 'M' && head[1] == 'M') {
    magic = static_cast<std::uint16_t>(head[2] << 8 | head[3]);
  } else {
    return false;
  }
  switch (magic) {
    case kTiff:
    case kBigTiff:
    case kOlympusRo:
    case kOlympusRs:
    case kPanasonic: return true;
  }
  return false;
}

ExifLocation LocateTiffExif(ByteSource& source, LocatorNote* note) {
  std::uint8_t head[kHeaderSize];
  std::uint16_t magic = 0;
  if (!source_reads::CopyAt(source, 0, 4, head) || !TiffFileMagic(head, magic)) {
    return NotFound(LocatorFault::kNotContainer, note);
  }
  // Its offsets are 64-bit and its entries 20 bytes: another walk than the EXIF one.
  if (magic == kBigTiff) return NotFound(LocatorFault::kUnsupported, note);
  if (!source_reads::CopyAt(source, 4, kHeaderSize - 4, head + 4))
    return NotFound(LocatorFault::kTruncated, note);
  if (note) {
    note->fault = LocatorFault::kNone;
    note->tiffMagic = magic;
  }
  const std::uint64_t size = source.Size();
  return FoundBlock(0, size);
}
