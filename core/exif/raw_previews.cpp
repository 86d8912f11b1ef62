#include "exif/raw_previews.h"

#include <algorithm>
#include <cstring>

#include "exif/isobmff_box.h"
#include "exif/locate_exif.h"
#include "exif/raf_locator.h"
#include "exif/source_reads.h"
#include "exif/tiff.h"
#include "exif/tiff_locator.h"

namespace {

using source_reads::HeaderReader;
using source_reads::Inside;

constexpr std::uint16_t kOldJpeg = 6;
constexpr std::uint16_t kJpeg = 7;
constexpr std::uint16_t kPanasonicMagic = 0x0055;
constexpr std::uint16_t kTypeIfd = 13;  // TIFF's IFD type, which SubIFDs may have instead of LONG

// The IFDs one walk visits at most: a raw file has two to five (a NEF: IFD0, three sub-IFDs, IFD1).
constexpr std::size_t kMaxIfds = 16;
// Entries read of one IFD; a camera's IFD0 has a few dozen.
constexpr std::uint32_t kMaxEntries = 1024;
// Markers looked at before a JPEG's scan; a camera's preview has a dozen.
constexpr int kMaxMarkers = 128;

// The candidates a walk offers, checked once the walk is over: the check reads through the source,
// which lends its bytes only until the next fetch, and the walk's reader still holds some.
class Previews {
 public:
  explicit Previews(ByteSource& source) : source_(source) {}

  void Offer(std::uint64_t offset, std::uint64_t length) {
    if (offered_.size() < kMaxOffers) offered_.push_back({offset, length, 0, 0});
  }

  // Those that lie in the file and are JPEGs to decode, each place once.
  std::vector<RawPreview> Take() {
    std::vector<RawPreview> found;
    for (RawPreview preview : offered_) {
      if (preview.length == 0 || !Inside(preview.offset, preview.length, source_.Size())) continue;
      if (found.size() >= kMaxRawPreviews) break;
      const bool again = std::any_of(found.begin(), found.end(),
                                     [&](const RawPreview& p) { return p.offset == preview.offset; });
      if (!again && JpegFrameIn(source_, preview.offset, preview.length, preview.width, preview.height)) {
        found.push_back(preview);
      }
    }
    return found;
  }

 private:
  // Two or three an IFD at most, whose number the walk bounds.
  static constexpr std::size_t kMaxOffers = 64;

  ByteSource& source_;
  std::vector<RawPreview> offered_;
};

// TIFF numbers through the reader, in the file's byte order.
class TiffReads {
 public:
  TiffReads(HeaderReader& reads, bool intel) : reads_(reads), intel_(intel) {}

  bool Number(std::uint64_t offset, unsigned bytes, std::uint64_t& value) {
    const std::uint8_t* at = reads_.At(offset, bytes, offset + 4096);
    if (!at) return false;
    value = 0;
    for (unsigned i = 0; i < bytes; ++i) value = value << 8 | at[intel_ ? bytes - 1 - i : i];
    return true;
  }

 private:
  HeaderReader& reads_;
  bool intel_;
};

struct IfdFacts {
  std::uint64_t compression = 0;
  std::uint64_t stripOffset = 0, stripLength = 0;
  bool oneStrip = false;
  std::uint64_t interchange = 0, interchangeLength = 0;
  bool hasInterchange = false;
};

// One entry's single number: a SHORT or LONG with count 1 in its field.
bool SingleNumber(TiffReads& numbers, std::uint64_t entry, std::uint16_t type, std::uint64_t count,
                  std::uint64_t& value) {
  if (count != 1) return false;
  if (type == tiff::kShort) return numbers.Number(entry + 8, 2, value);
  if (type == tiff::kLong || type == kTypeIfd) return numbers.Number(entry + 8, 4, value);
  return false;
}

void FindInTiff(ByteSource& source, Previews& previews) {
  HeaderReader reads(source);
  const std::uint8_t* head = reads.At(0, 8, 8);
  std::uint16_t magic = 0;
  if (!head || !TiffFileMagic(head, magic) || magic == 43) return;
  TiffReads numbers(reads, head[0] == 'I');

  std::uint64_t first = 0;
  if (!numbers.Number(4, 4, first)) return;
  std::uint64_t queue[kMaxIfds];
  std::size_t queued = 0;
  const auto enqueue = [&](std::uint64_t offset) {
    if (offset == 0 || queued >= kMaxIfds) return;
    for (std::size_t i = 0; i < queued; ++i) {
      if (queue[i] == offset) return;  // each IFD once, whatever points at it again
    }
    queue[queued++] = offset;
  };
  enqueue(first);

  for (std::size_t at = 0; at < queued; ++at) {
    const std::uint64_t ifd = queue[at];
    const bool ifd0 = at == 0;
    std::uint64_t count = 0;
    if (!numbers.Number(ifd, 2, count)) continue;
    count = std::min<std::uint64_t>(count, kMaxEntries);
    IfdFacts facts;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t entry = ifd + 2 + 12 * i;
      std::uint64_t tagValue = 0, type = 0, values = 0, value = 0;
      if (!numbers.Number(entry, 2, tagValue) || !numbers.Number(entry + 2, 2, type) ||
          !numbers.Number(entry + 4, 4, values)) {
        break;
      }
      const auto t = static_cast<std::uint16_t>(type);
      switch (tagValue) {
        case exif_tag::kCompression:
          if (SingleNumber(numbers, entry, t, values, value)) facts.compression = value;
          break;
        case exif_tag::kStripOffsets:
          facts.oneStrip = SingleNumber(numbers, entry, t, values, facts.stripOffset);
          break;
        case exif_tag::kStripByteCounts: SingleNumber(numbers, entry, t, values, facts.stripLength); break;
        case exif_tag::kThumbnailOffset:
          facts.hasInterchange = SingleNumber(numbers, entry, t, values, facts.interchange);
          break;
        case exif_tag::kThumbnailLength:
          SingleNumber(numbers, entry, t, values, facts.interchangeLength);
          break;
        case exif_tag::kSubIfds: {
          // Four bytes or fewer of offsets sit in the field, more at the offset it holds.
          if (t != tiff::kLong && t != kTypeIfd) break;
          std::uint64_t list = entry + 8;
          if (values > 1 && !numbers.Number(entry + 8, 4, list)) break;
          for (std::uint64_t k = 0; k < values && k < kMaxIfds; ++k) {
            if (numbers.Number(list + 4 * k, 4, value)) enqueue(value);
          }
          break;
        }
        case exif_tag::kPanasonicJpgFromRaw:
          if (ifd0 && magic == kPanasonicMagic && t == tiff::kUndefined &&
              numbers.Number(entry + 8, 4, value)) {
            previews.Offer(value, values);
          }
          break;
      }
    }
    if (facts.hasInterchange) previews.Offer(facts.interchange, facts.interchangeLength);
    if (facts.oneStrip && (facts.compression == kOldJpeg || facts.compression == kJpeg)) {
      previews.Offer(facts.stripOffset, facts.stripLength);
    }
    std::uint64_t next = 0;
    if (numbers.Number(ifd + 2 + 12 * count, 4, next)) enqueue(next);
  }
}

void FindInRaf(ByteSource& source, Previews& previews) {
  std::uint64_t offset = 0, length = 0;
  if (source_reads::BigEndianAt(source, raf_layout::kPreviewOffsetField, 4, offset) &&
      source_reads::BigEndianAt(source, raf_layout::kPreviewLengthField, 4, length)) {
    previews.Offer(offset, length);
  }
}

namespace cr3 {
constexpr std::uint8_t kMetadataUuid[16] = {0x85, 0xC0, 0xB6, 0x87, 0x82, 0x0F, 0x11, 0xE0,
                                            0x81, 0x11, 0xF4, 0xCE, 0x46, 0x2B, 0x6A, 0x48};
constexpr std::uint8_t kPreviewUuid[16] = {0xEA, 0xF4, 0x2B, 0x5E, 0x1C, 0x98, 0x4B, 0x88,
                                           0xB9, 0xFB, 0xB7, 0xDC, 0x40, 0x6E, 0x4D, 0x16};
// THMB's body: 4 bytes of version and flags, width and height (16 bits each), the JPEG's length
// (32 bits), 4 more bytes, then the JPEG. PRVW's: 4 bytes, a 16-bit 1, width, height, another 16-bit
// word, the JPEG's length (32 bits), then the JPEG.
constexpr std::uint64_t kThumbnailLengthAt = 8, kPreviewLengthAt = 12, kJpegAt = 16;
// The preview box's body begins with 8 bytes before its PRVW box.
constexpr std::uint64_t kPreviewBoxLeadIn = 8;
}  // namespace cr3

void OfferCr3Jpeg(HeaderReader& reads, const isobmff::Box& box, std::uint64_t lengthAt, Previews& previews) {
  std::uint64_t length = 0;
  if (!Inside(box.body, cr3::kJpegAt, box.end) ||
      !reads.BigEndianAt(box.body + lengthAt, 4, length, box.end)) {
    return;
  }
  // The JPEG's length is file data: it must stay inside its box.
  if (Inside(box.body + cr3::kJpegAt, length, box.end)) previews.Offer(box.body + cr3::kJpegAt, length);
}

void FindInCr3(ByteSource& source, Previews& previews) {
  HeaderReader reads(source);
  std::uint32_t budget = isobmff::kMaxBoxes;
  isobmff::BoxCursor top = isobmff::BoxCursor::TopLevel(reads, budget);
  isobmff::Box box;
  while (top.Next(box)) {
    if (box.type == isobmff::FourCc("moov")) {
      isobmff::BoxCursor inMoov(reads, box.body, box.end, budget);
      isobmff::Box inner;
      while (inMoov.Find(isobmff::FourCc("uuid"), inner)) {
        if (std::memcmp(inner.uuid, cr3::kMetadataUuid, 16) != 0) continue;
        isobmff::BoxCursor inCanon(reads, inner.body, inner.end, budget);
        isobmff::Box thumbnail;
        if (inCanon.Find(isobmff::FourCc("THMB"), thumbnail)) {
          OfferCr3Jpeg(reads, thumbnail, cr3::kThumbnailLengthAt, previews);
        }
        break;
      }
    } else if (box.type == isobmff::FourCc("uuid") && std::memcmp(box.uuid, cr3::kPreviewUuid, 16) == 0 &&
               Inside(box.body, cr3::kPreviewBoxLeadIn, box.end)) {
      isobmff::BoxCursor inPreview(reads, box.body + cr3::kPreviewBoxLeadIn, box.end, budget);
      isobmff::Box preview;
      if (inPreview.Find(isobmff::FourCc("PRVW"), preview)) {
        OfferCr3Jpeg(reads, preview, cr3::kPreviewLengthAt, previews);
      }
    }
  }
}

bool IsFrameMarker(std::uint8_t marker) { return marker == 0xC0 || marker == 0xC1 || marker == 0xC2; }

// Markers without a length: TEM, the restart markers, SOI and EOI.
bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9); }

}  // namespace

bool JpegFrameIn(ByteSource& source, std::uint64_t offset, std::uint64_t length, int& width, int& height) {
  if (!Inside(offset, length, source.Size()) || length < 4) return false;
  HeaderReader reads(source);
  const std::uint64_t end = offset + length;
  const std::uint8_t* soi = reads.At(offset, 2, end);
  if (!soi || soi[0] != 0xFF || soi[1] != 0xD8) return false;
  std::uint64_t at = offset + 2;
  bool tables = false, frame = false;
  for (int markers = 0; markers < kMaxMarkers; ++markers) {
    // A marker, after any fill bytes (0xFF) before it.
    const std::uint8_t* byte = reads.At(at, 1, end);
    if (!byte || *byte != 0xFF) return false;
    std::uint8_t marker = 0xFF;
    while (marker == 0xFF) {
      if (++at >= end) return false;
      const std::uint8_t* next = reads.At(at, 1, end);
      if (!next) return false;
      marker = *next;
    }
    ++at;
    if (StandsAlone(marker)) {
      if (marker == 0xD9 || marker == 0xD8) return false;  // an end, or a second start, before any scan
      continue;
    }
    std::uint64_t segment = 0;
    if (at >= end || !reads.BigEndianAt(at, 2, segment, end) || segment < 2 || !Inside(at, segment, end)) {
      return false;
    }
    if (marker == 0xDA) return frame && tables;  // the scan: all that matters came before it
    if (marker == 0xDB) tables = true;
    if (marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      return false;  // lossless, hierarchical or arithmetic frames of kinds the decoder does not take
    }
    if (IsFrameMarker(marker)) {
      if (frame || segment < 8) return false;
      const std::uint8_t* header = reads.At(at + 2, 6, end);
      if (!header || header[0] != 8) return false;  // 12-bit samples
      height = header[1] << 8 | header[2];
      width = header[3] << 8 | header[4];
      const int components = header[5];
      if (width == 0 || height == 0 || (components != 1 && components != 3 && components != 4)) return false;
      frame = true;
    }
    at += segment;
  }
  return false;
}

std::vector<RawPreview> FindRawPreviews(ByteSource& source) {
  Previews previews(source);
  switch (SniffContainer(source)) {
    case ExifContainer::kTiff: FindInTiff(source, previews); break;
    case ExifContainer::kRaf: FindInRaf(source, previews); break;
    case ExifContainer::kCr3: FindInCr3(source, previews); break;
    default: break;
  }
  return previews.Take();
}

namespace {

std::uint64_t PixelsOf(const RawPreview& p) { return std::uint64_t(p.width) * std::uint64_t(p.height); }

}  // namespace

const RawPreview* LargestPreview(const std::vector<RawPreview>& previews) {
  const RawPreview* best = nullptr;
  for (const RawPreview& p : previews) {
    if (!best || PixelsOf(p) > PixelsOf(*best) || (PixelsOf(p) == PixelsOf(*best) && p.length > best->length))
      best = &p;
  }
  return best;
}

const RawPreview* SmallestPreview(const std::vector<RawPreview>& previews) {
  const RawPreview* best = nullptr;
  for (const RawPreview& p : previews) {
    if (!best || PixelsOf(p) < PixelsOf(*best) || (PixelsOf(p) == PixelsOf(*best) && p.length < best->length))
      best = &p;
  }
  return best;
}
