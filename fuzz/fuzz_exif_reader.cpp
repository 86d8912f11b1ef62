// libFuzzer target over CExifReader::ReadBytes, and ReadFrom a source that lends sparingly held to it.
// The sanitizers catch reads outside the payload or outside what a source lent, and undefined
// arithmetic; the checks below catch results that are wrong without
// touching bad memory: a thumbnail that is not the file's own bytes, a listing longer than the payload
// can hold, output that depends on what the reader object read before or on how much of the file had
// arrived, an IFD walked twice, a listing over its bound, and a substitution that is no "?" of a
// listed line or stands for a character the code page has; and a map address taking anything but the
// numbers of a position line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "exif/cr3_locator.h"
#include "exif/exif_reader.h"
#include "exif/jpeg_locator.h"
#include "exif/locate_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/sparing_source.h"
#include "fuzz/require.h"
#include "text/cp932_unicode.h"
#include "text/unicode.h"
#include "viewer_rules/map_link.h"
#include "viewer_rules/position_row.h"

namespace {

// The reader's literal, compiled with the same execution charset, so the bytes agree.
const char kFileLineLabel[] = "画像ファイル：             \t\t";
const char kPath[] = "C:\\photos\\DSC00001.JPG";
const char kFileName[] = "DSC00001.JPG";
constexpr std::size_t kEntrySize = 12;

// Where the EXIF block is, worked out apart from the reader: a JPEG's segments walked over the whole
// input as plainly as can be. The other containers' locators have fuzz targets and checks of their
// own: their answer is taken as it is, and what the walker makes of the block is checked here.
struct Head {
  ExifReadFailure failure = ExifReadFailure::kNone;
  std::size_t tiffOffset = 0;
  std::size_t payloadSize = 0;  // what the file holds of the TIFF data and the two bytes after it
  std::size_t ownBlocksSize = 0;  // a CR3's Exif and GPS IFD blocks, together
};

Head Inspect(const std::uint8_t* data, std::size_t size) {
  Head head;
  const auto fail = [&](ExifReadFailure failure) {
    head.failure = failure;
    return head;
  };
  MemorySource source(data, size);
  const ExifContainer container = SniffContainer(source);
  if (container != ExifContainer::kJpeg && container != ExifContainer::kUnknown) {
    const ExifLocation location = LocateExif(source).location;
    if (location.failure != ExifReadFailure::kNone) return fail(location.failure);
    KAMVISTA_REQUIRE(location.tiffOffset <= size);
    head.tiffOffset = static_cast<std::size_t>(location.tiffOffset);
    head.payloadSize = static_cast<std::size_t>(std::min<std::uint64_t>(size - head.tiffOffset, location.tiffLength));
    // A CR3's Exif and GPS IFDs are walked in blocks of their own, whose entries the listing may
    // hold too.
    if (container != ExifContainer::kCr3) return head;
    for (Cr3Block box : {Cr3Block::kExifIfd, Cr3Block::kGpsIfd}) {
      const ExifLocation own = LocateCr3Block(source, box);
      if (own.failure == ExifReadFailure::kNone && own.tiffOffset <= size) {
        head.ownBlocksSize += static_cast<std::size_t>(std::min<std::uint64_t>(size - own.tiffOffset, own.tiffLength));
      }
    }
    return head;
  }
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return fail(ExifReadFailure::kNotJpeg);
  std::size_t at = 2;
  std::uint32_t markers = 0;
  while (true) {
    if (at >= size) return fail(ExifReadFailure::kEndsBeforeExif);
    if (data[at] != 0xFF) return fail(ExifReadFailure::kBadMarker);
    while (at < size && data[at] == 0xFF) {
      ++at;
      if (++markers > kMostMarkersBeforeExif) return fail(ExifReadFailure::kTooManyMarkers);
    }
    if (at >= size) return fail(ExifReadFailure::kEndsBeforeExif);
    const std::uint8_t code = data[at++];
    if (code == 0x00) return fail(ExifReadFailure::kBadMarker);
    if (code == 0xDA || code == 0xD9) return fail(ExifReadFailure::kNoExif);
    if (code == 0x01 || code == 0xD8 || (code >= 0xD0 && code <= 0xD7)) continue;
    if (size - at < 2) return fail(ExifReadFailure::kEndsBeforeExif);
    const std::size_t length = data[at] * 256u + data[at + 1];
    if (code == 0xE1 && size - at >= 7 && std::memcmp(data + at + 2, "Exif", 5) == 0) {
      if (length < 8) return fail(ExifReadFailure::kSegmentLength);
      head.tiffOffset = at + 8;
      head.payloadSize = head.tiffOffset < size ? std::min(size - head.tiffOffset, length - 6) : 0;
      return head;
    }
    if (length < 2) return fail(ExifReadFailure::kBadMarker);
    at += length;
  }
}

struct Result {
  bool ok = false;
  ExifReadFailure failure = ExifReadFailure::kNone;
  std::vector<std::string> lines;
  std::int32_t thumbnailLength = 0;
  std::int32_t thumbnailOffset = 0;
  std::vector<std::uint8_t> thumbnail;
  std::vector<std::uint32_t> walkedIfds;
  std::vector<std::size_t> blockStarts;  // of each block but the first, in walk order
  std::vector<cp932::Substitution> substitutions;

  bool operator==(const Result& o) const {
    return ok == o.ok && failure == o.failure && lines == o.lines && substitutions == o.substitutions &&
           thumbnailLength == o.thumbnailLength && thumbnailOffset == o.thumbnailOffset &&
           thumbnail == o.thumbnail && walkedIfds == o.walkedIfds && blockStarts == o.blockStarts;
  }
};

Result Collect(const CExifReader& reader, bool ok) {
  Result r;
  r.ok = ok;
  r.failure = reader.m_failure;
  r.lines = reader.m_lines;
  r.substitutions = reader.m_substitutions;
  r.thumbnailLength = reader.m_thumbnailLength;
  r.thumbnailOffset = reader.m_thumbnailOffset;
  r.walkedIfds.assign(reader.WalkedIfdsBegin(), reader.WalkedIfdsEnd());
  for (std::size_t block = 1; block < reader.BlockCount(); ++block) r.blockStarts.push_back(reader.BlockStart(block));
  KAMVISTA_REQUIRE(reader.BlockStart(0) == 0 && reader.BlockStart(reader.BlockCount()) == r.walkedIfds.size());
  if (r.thumbnailLength > 0 &&
      static_cast<std::size_t>(r.thumbnailLength) <= CExifReader::kThumbnailCapacity) {
    r.thumbnail.assign(reader.m_thumbnail, reader.m_thumbnail + r.thumbnailLength);
  }
  return r;
}

Result Read(CExifReader& reader, const std::uint8_t* data, std::size_t size) {
  return Collect(reader, reader.ReadBytes(data, size, kPath));
}

// The same from a source that lends what the reader asks for and `extra` bytes more.
Result ReadFrom(CExifReader& reader, const std::uint8_t* data, std::size_t size, std::size_t extra) {
  fixture::SparingSource source(data, size, extra);
  return Collect(reader, reader.ReadFrom(source, kPath));
}

void CheckAgainstInput(const Result& r, const std::uint8_t* data, std::size_t size) {
  const Head head = Inspect(data, size);
  KAMVISTA_REQUIRE(r.failure == head.failure);
  KAMVISTA_REQUIRE(r.ok == (head.failure == ExifReadFailure::kNone));
  if (!r.ok) {
    KAMVISTA_REQUIRE(r.lines.empty());
    KAMVISTA_REQUIRE(r.substitutions.empty());
    KAMVISTA_REQUIRE(r.thumbnailLength == 0);
    return;
  }

  KAMVISTA_REQUIRE(!r.lines.empty());
  KAMVISTA_REQUIRE(r.lines[0] == std::string(kFileLineLabel) + kFileName);
  // IFD0, IFD1 and the IFDs of the pointers are walked, each at most once, and each entry takes 12
  // payload bytes.
  // Each entry lies in at most every IFD walked, and the GPS IFD adds its position line.
  KAMVISTA_REQUIRE(r.lines.size() <= 2 + CExifReader::kMaxIfdWalks * (head.payloadSize / kEntrySize) +
                                         head.ownBlocksSize / kEntrySize);
  KAMVISTA_REQUIRE(r.walkedIfds.size() <= CExifReader::kMaxIfdWalks);
  KAMVISTA_REQUIRE(r.blockStarts.size() <= CExifReader::kMaxOwnBlocks);
  KAMVISTA_REQUIRE(head.ownBlocksSize > 0 || r.blockStarts.empty());
  // No IFD walked twice in its block. A further block begins with its Exif or GPS IFD, whose
  // pointers may lead on inside it.
  const auto walkedOnce = [](std::vector<std::uint32_t> ifds) {
    std::sort(ifds.begin(), ifds.end());
    return std::adjacent_find(ifds.begin(), ifds.end()) == ifds.end();
  };
  std::vector<std::size_t> bounds = {0};
  bounds.insert(bounds.end(), r.blockStarts.begin(), r.blockStarts.end());
  bounds.push_back(r.walkedIfds.size());
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    KAMVISTA_REQUIRE(bounds[i] <= bounds[i + 1]);
    KAMVISTA_REQUIRE(walkedOnce({r.walkedIfds.begin() + static_cast<std::ptrdiff_t>(bounds[i]),
                                 r.walkedIfds.begin() + static_cast<std::ptrdiff_t>(bounds[i + 1])}));
  }
  // Whatever the entries point at, the listing stays small enough to show and copy at once.
  KAMVISTA_REQUIRE(r.lines.size() <= CExifReader::kMaxLines);
  std::size_t bytes = 0;
  for (const std::string& line : r.lines) bytes += line.size();
  KAMVISTA_REQUIRE(bytes <= CExifReader::kMaxListingBytes);
  // Each substitution is a "?" of a listed line, after the one before it, standing for a character
  // the code page lacks or for what was no character.
  for (std::size_t i = 0; i < r.substitutions.size(); ++i) {
    const cp932::Substitution& s = r.substitutions[i];
    KAMVISTA_REQUIRE(s.line > 0 && s.line < r.lines.size());
    KAMVISTA_REQUIRE(s.at < r.lines[s.line].size() && r.lines[s.line][s.at] == '?');
    if (i > 0) {
      const cp932::Substitution& before = r.substitutions[i - 1];
      KAMVISTA_REQUIRE(before.line < s.line || (before.line == s.line && before.at < s.at));
    }
    KAMVISTA_REQUIRE(s.codePoint <= 0x10FFFF && !unicode::IsHighSurrogate(s.codePoint) &&
                     !unicode::IsLowSurrogate(s.codePoint));
    std::string written;
    KAMVISTA_REQUIRE(s.codePoint == unicode::kReplacement || !cp932::AppendCodePoint(written, s.codePoint));
  }

  KAMVISTA_REQUIRE(r.thumbnailLength >= 0);
  KAMVISTA_REQUIRE(static_cast<std::size_t>(r.thumbnailLength) <= CExifReader::kThumbnailCapacity);
  if (r.thumbnailLength > 0) {
    // The thumbnail is a copy of payload bytes, wholly inside the segment and the input.
    KAMVISTA_REQUIRE(r.thumbnailOffset >= 0);
    const std::size_t offset = static_cast<std::size_t>(r.thumbnailOffset);
    const std::size_t length = static_cast<std::size_t>(r.thumbnailLength);
    KAMVISTA_REQUIRE(offset + length <= head.payloadSize);
    KAMVISTA_REQUIRE(std::memcmp(r.thumbnail.data(), data + head.tiffOffset + offset, length) == 0);
  }
}

// A busy photo read between inputs: more and longer lines than most inputs, and a thumbnail, so that
// whatever a read leaves behind in the reader has a chance to show in the next one.
fixture::Bytes BusyPhoto() {
  using namespace fixture;
  std::vector<Entry> ifd0 = {Ascii(0x010F, std::string(300, 'M')), Ascii(0x0110, "KV-1000"),
                             Long(0x0100, 4000), Rational(0x011A, 72, 1), ExifPointer()};
  std::vector<Entry> exif = {Rational(0x829A, 1, 125),
                             SRational(0x9201, 6970, 1000),
                             RawBytes(0x9000, kUndefined, 4, {'0', '2', '3', '0'}),
                             Undefined(0x9286, Bytes(2000, 'c')),
                             Utf8(0x9003, "\xF0\x9F\x8E\x86 \xE2\x80\xBB"),
                             Rational(0xA404, 3, 2),
                             Short(0x9208, 0x0A)};
  for (std::uint16_t tag = 0xC000; tag < 0xC040; ++tag) exif.push_back(Long(tag, tag));
  return JpegWithApp1(Tiff(ByteOrder::kIntel)
                          .Ifd0(ifd0)
                          .ExifIfd(exif)
                          .Ifd1({Short(0x0103, 6), ThumbnailOffset(), ThumbnailLength(3000)})
                          .Thumbnail(FakeJpeg(3000)));
}

struct Fixed {
  fixture::Bytes busy = BusyPhoto();
  Result busyResult;
  Fixed() {
    CExifReader reader;
    busyResult = Read(reader, busy.data(), busy.size());
    CheckAgainstInput(busyResult, busy.data(), busy.size());
    // Not a photo whose reading proves anything unless it has a thumbnail and many lines.
    KAMVISTA_REQUIRE(busyResult.thumbnailLength == 3000 && busyResult.lines.size() > 70 &&
                     busyResult.substitutions.size() == 1);
  }
};

}  // namespace

bool IsNumberText(const std::string& number) {
  return !number.empty() && number.find_first_not_of("-.0123456789") == std::string::npos;
}

// The map command hands the shell an address made of the position's two numbers: whatever a file
// makes of its position line, and whatever bytes are offered as the numbers, what is taken is digits,
// a point and a sign, exactly as offered.
void CheckMapPosition(const std::vector<std::string>& lines, const std::uint8_t* data, std::size_t size) {
  if (const auto position = PositionOfLines(lines)) {
    KAMVISTA_REQUIRE(PositionLineIndex(lines) != kNoPositionLine);
    KAMVISTA_REQUIRE(IsNumberText(position->latitude) && IsNumberText(position->longitude));
  }
  const std::string offered(reinterpret_cast<const char*>(data), size);
  if (const auto position = ParsePosition(offered)) {
    KAMVISTA_REQUIRE(IsNumberText(position->latitude) && IsNumberText(position->longitude));
    KAMVISTA_REQUIRE(position->latitude + ", " + position->longitude == offered);
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixed fixed;

  // Each input gets a reader of its own, so that a finding reproduces from its file alone.
  auto reader = std::make_unique<CExifReader>();
  const Result first = Read(*reader, data, size);
  CheckAgainstInput(first, data, size);
  CheckMapPosition(first.lines, data, size);
  KAMVISTA_REQUIRE(Read(*reader, data, size) == first);
  // Read only as far as it looks, lent exactly what it asks for or as many bytes more as the last
  // byte says.
  KAMVISTA_REQUIRE(ReadFrom(*reader, data, size, 0) == first);
  KAMVISTA_REQUIRE(ReadFrom(*reader, data, size, size > 0 ? data[size - 1] * 16u : 0) == first);

  // A reused reader lists the busy photo after the input, and the input after the busy photo, as a
  // new reader does.
  KAMVISTA_REQUIRE(Read(*reader, fixed.busy.data(), fixed.busy.size()) == fixed.busyResult);
  KAMVISTA_REQUIRE(Read(*reader, data, size) == first);
  return 0;
}
