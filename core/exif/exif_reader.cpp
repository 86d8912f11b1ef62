#include "exif/exif_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

#include "exif/cr3_locator.h"
#include "exif/file_byte_source.h"
#include "exif/gps_format.h"
#include "exif/locate_exif.h"
#include "exif/tag_catalogue.h"
#include "exif/text_value.h"
#include "exif/tiff.h"
#include "exif/value_format.h"
#include "text/cp932.h"

namespace {

constexpr std::uint32_t kMaxIfdEntries = 16384;
constexpr std::uint32_t kMaxEntryCount = 16384;
constexpr std::uint32_t kMaxEntryNumber = 65536;
constexpr std::uint32_t kValueFieldSize = 4;
constexpr std::uint32_t kEntrySize = 12;

const char kFileLineLabel[] = "画像ファイル：             \t\t";

// The pointer tags the walk follows, each with the kind of IFD it leads to. A new IFD is a row here
// and a section of the tag catalogue.
struct IfdPointer {
  std::uint16_t tag;
  IfdKind leadsTo;
};
constexpr IfdPointer kIfdPointers[] = {
    {exif_tag::kExifIfdPointer, IfdKind::kExif},
    {exif_tag::kGpsIfdPointer, IfdKind::kGps},
    {exif_tag::kInteropIfdPointer, IfdKind::kInterop},
};
static_assert(CExifReader::kMaxIfdWalks == 2 + std::size(kIfdPointers), "IFD0, IFD1 and one IFD a pointer");

// The CR3 boxes that hold an IFD of their own as their block's first, in the order they are listed,
// and the pointer row whose IFD each stands for.
struct OwnBlock {
  Cr3Block box;
  std::size_t pointerRow;
};
constexpr OwnBlock kOwnBlocks[] = {{Cr3Block::kExifIfd, 0}, {Cr3Block::kGpsIfd, 1}};
static_assert(std::size(kOwnBlocks) == CExifReader::kMaxOwnBlocks, "a start noted for each");
static_assert(kIfdPointers[0].leadsTo == IfdKind::kExif && kIfdPointers[1].leadsTo == IfdKind::kGps,
              "the rows the blocks stand for");

// Whether the entry's number is a place in the block: its values' offset, an IFD it points at, or
// the thumbnail's offset.
bool LeadsIntoBlock(const ExifEntry& entry) {
  if (!entry.inField || entry.tag == exif_tag::kThumbnailOffset) return true;
  return std::any_of(std::begin(kIfdPointers), std::end(kIfdPointers),
                     [&](const IfdPointer& pointer) { return pointer.tag == entry.tag; });
}

// Whether the entry's one number is a value that photos of today take past the limit on numbers: the
// sensitivities of Exif 2.3, which cameras write for ISO 102400 and beyond, where ISOSpeedRatings
// can only say 65535.
bool UnboundedNumber(const ExifEntry& entry) {
  switch (entry.tag) {
    case exif_tag::kStandardOutputSensitivity:
    case exif_tag::kRecommendedExposureIndex:
    case exif_tag::kIsoSpeed:
    case exif_tag::kIsoSpeedLatitudeYyy:
    case exif_tag::kIsoSpeedLatitudeZzz: return entry.ifd == IfdKind::kExif && entry.type == tiff::kLong;
  }
  return false;
}

// Explorer's own text tags: UTF-16LE, whatever the block's byte order.
bool IsExplorerText(const ExifEntry& entry) {
  return entry.ifd == IfdKind::kIfd0 && entry.tag >= exif_tag::kXpTitle &&
         entry.tag <= exif_tag::kXpSubject && (entry.type == tiff::kByte || entry.type == tiff::kUndefined);
}

}  // namespace

void CExifReader::Reset() {
  m_lineCount = 0;
  m_substitutions.clear();
  m_listingBytes = 0;
  m_listingFull = false;
  m_thumbnailLength = 0;
  m_thumbnailOffset = 0;
  m_imageWidth = 0;
  m_orientation = 0;
  m_failure = ExifReadFailure::kNone;
  m_container = ExifContainer::kUnknown;
  m_locatorFault = LocatorFault::kNone;
  m_segmentTruncated = false;
  m_pointersFollowed = 0;
  m_gpsPosition.Clear();
  m_walkedIfdCount = 0;
  m_blockWalks = 0;
  m_ownBlockCount = 0;
}

bool CExifReader::Fail(ExifReadFailure failure) {
  m_failure = failure;
  m_lineCount = 0;
  m_lines.clear();
  m_substitutions.clear();
  m_thumbnailLength = 0;
  m_thumbnailOffset = 0;
  m_imageWidth = 0;
  m_orientation = 0;
  return false;
}

bool CExifReader::Read(std::string path) {
  Reset();
  // The one allocation of a read, the source's window. All a read looks at when the EXIF segment
  // comes first (its 12 bytes, the rest of the longest segment and the two bytes after it) comes in
  // the first read, which costs less than a second call for the segment.
  FileByteSource file(kLongestHead);
  if (!file.Open(path, kLongestHead)) {
    return Fail(file.error() == ENOMEM ? ExifReadFailure::kOutOfMemory : ExifReadFailure::kCannotOpen);
  }
  return Parse(file, path);
}

bool CExifReader::ReadBytes(const std::uint8_t* file, std::size_t size, std::string path) {
  Reset();
  MemorySource source(file, size);
  return Parse(source, path);
}

bool CExifReader::ReadFrom(ByteSource& source, std::string path) {
  Reset();
  return Parse(source, path);
}

bool CExifReader::Parse(ByteSource& source, const std::string& path) {
  const LocatedExif found = LocateExif(source);
  m_container = found.container;
  m_locatorFault = found.note.fault;
  const ExifLocation& location = found.location;
  if (location.failure != ExifReadFailure::kNone) return Fail(location.failure);
  m_tiffMagic = found.note.tiffMagic;
  // A CR3 keeps its Exif and GPS IFDs in TIFF blocks of their own, which no pointer in IFD0's leads
  // to. They are looked for first: a fetch takes back what the source lent before, the first block's
  // bytes too.
  ExifLocation ownBlocks[kMaxOwnBlocks];
  if (m_container == ExifContainer::kCr3) {
    for (std::size_t i = 0; i < kMaxOwnBlocks; ++i) ownBlocks[i] = LocateCr3Block(source, kOwnBlocks[i].box);
  }
  // What the file holds of the block; a source may find the file shorter than it said while it reads.
  const std::uint64_t size = source.Size();
  const std::uint64_t inFile = size > location.tiffOffset ? size - location.tiffOffset : 0;
  m_payload = TiffBlock(source, location.tiffOffset, std::min(inFile, location.tiffLength));
  try {
    Finish(path);
    for (std::size_t i = 0; i < kMaxOwnBlocks; ++i) {
      if (ownBlocks[i].failure == ExifReadFailure::kNone) WalkOwnBlock(source, ownBlocks[i], kOwnBlocks[i].pointerRow);
    }
    m_lines.resize(m_lineCount);
  } catch (const std::bad_alloc&) {
    // Lines are overwritten in place, so a listing cut short here would end in the previous
    // photo's lines.
    m_payload = TiffBlock();
    return Fail(ExifReadFailure::kOutOfMemory);
  }
  m_payload = TiffBlock();
  m_segmentTruncated = source.Size() < location.blockEnd;
  return true;
}

ExifLine& CExifReader::NewLine() {
  // The lines of the previous read are overwritten in place: their buffers are reused, so a read
  // allocates only for lines longer than any before.
  if (m_lineCount == m_lines.size()) m_lines.emplace_back();
  ExifLine& line = m_lines[m_lineCount++];
  line.clear();
  return line;
}

void CExifReader::DropLine() {
  --m_lineCount;
  while (!m_substitutions.empty() && m_substitutions.back().line == m_lineCount) m_substitutions.pop_back();
}

void CExifReader::KeepOrStop() {
  const std::size_t bytes = m_lines[m_lineCount - 1].size();
  if (m_lineCount > kMaxLines || bytes > kMaxListingBytes - m_listingBytes) {
    DropLine();
    m_listingFull = true;
    return;
  }
  m_listingBytes += bytes;
}

void CExifReader::Finish(const std::string& path) {
  NewLine().append(kFileLineLabel).append(cp932::AfterLastBackslash(path));
  KeepOrStop();

  ParseTiffHeader();

  // A thumbnail that the fixed store can't hold, or that is not wholly inside the block, is left
  // out rather than cut: a cut JPEG would show as a half-grey preview.
  if (m_keepThumbnail && m_thumbnailLength > 0 &&
      static_cast<std::size_t>(m_thumbnailLength) <= kThumbnailCapacity && m_thumbnailOffset >= 0 &&
      m_payload.Holds(static_cast<std::uint32_t>(m_thumbnailOffset), m_thumbnailLength)) {
    std::memcpy(m_thumbnail, m_payload.bytes().At(m_thumbnailOffset),
                static_cast<std::size_t>(m_thumbnailLength));
  } else {
    m_thumbnailLength = 0;
  }
}

void CExifReader::WalkOwnBlock(ByteSource& source, const ExifLocation& block, std::size_t pointerRow) {
  // Its lines are those of the IFD the pointer row leads to, as if IFD0 pointed at it; a pointer in
  // IFD0 that was followed already had the say.
  const std::uint32_t bit = 1u << pointerRow;
  if (m_listingFull || (m_pointersFollowed & bit)) return;
  const std::uint64_t size = source.Size();
  const std::uint64_t inFile = size > block.tiffOffset ? size - block.tiffOffset : 0;
  m_payload = TiffBlock(source, block.tiffOffset, std::min(inFile, block.tiffLength));
  if (!m_payload.Holds(2, 2) || m_payload.bytes().Get16(2) != 42 || !m_payload.Holds(4, 4)) return;
  m_pointersFollowed |= bit;
  m_blockWalks = m_walkedIfdCount;
  m_ownBlockStarts[m_ownBlockCount++] = m_walkedIfdCount;
  // The thumbnail is the first block's, copied already; offsets met here count from another start.
  const std::int32_t thumbnailOffset = m_thumbnailOffset, thumbnailLength = m_thumbnailLength;
  WalkIfd(m_payload.bytes().Get32(4), kIfdPointers[pointerRow].leadsTo);
  m_thumbnailOffset = thumbnailOffset;
  m_thumbnailLength = thumbnailLength;
}

void CExifReader::ParseTiffHeader() {
  if (!m_payload.Holds(2, 2) || m_payload.bytes().Get16(2) != m_tiffMagic || !m_payload.Holds(4, 4)) return;
  const std::uint32_t ifd0 = m_payload.bytes().Get32(4);
  WalkIfd(ifd0, IfdKind::kIfd0);

  // IFD0's count locates the next-IFD field even when it is outside the walk's limits.
  if (!m_payload.Holds(ifd0, 2)) return;
  const std::uint64_t nextField =
      std::uint64_t{ifd0} + 2 + kEntrySize * std::uint64_t{m_payload.bytes().Get16(ifd0)};
  if (!m_payload.Holds(nextField, 4)) return;
  const std::uint32_t ifd1 = m_payload.bytes().Get32(nextField);
  if (ifd1 != 0) WalkIfd(ifd1, IfdKind::kIfd1);
}

void CExifReader::WalkIfd(std::uint32_t offset, IfdKind ifd) {
  // An IFD reached a second time (a pointer or a next-IFD field leading back to IFD0, say) would
  // list its entries again, or for ever.
  if (m_listingFull ||
      std::find(m_walkedIfds + m_blockWalks, m_walkedIfds + m_walkedIfdCount, offset) !=
          m_walkedIfds + m_walkedIfdCount) {
    return;
  }
  if (!m_payload.Holds(offset, 2)) return;
  const std::uint32_t count = m_payload.bytes().Get16(offset);
  if (count == 0 || count > kMaxIfdEntries) return;
  m_walkedIfds[m_walkedIfdCount++] = offset;

  for (std::uint32_t i = 0; i < count && !m_listingFull; ++i) {
    const std::uint64_t at = std::uint64_t{offset} + 2 + kEntrySize * std::uint64_t{i};
    // Entries follow one another, so once one reaches past the block all later ones do.
    if (!m_payload.Holds(at, kEntrySize)) break;
    const ExifEntry entry = ReadEntry(at, ifd);
    if (ifd == IfdKind::kGps) m_gpsPosition.Note(m_payload, entry);
    if (!EntryLine(entry, NewLine())) {
      DropLine();
      continue;
    }
    KeepOrStop();
    FollowPointer(entry);
  }
  // The position in one line after the GPS IFD's own, where its entries give one.
  if (ifd == IfdKind::kGps && !m_listingFull) {
    if (m_gpsPosition.Line(NewLine())) {
      KeepOrStop();
    } else {
      DropLine();
    }
  }
}

void CExifReader::FollowPointer(const ExifEntry& entry) {
  for (std::size_t row = 0; row < std::size(kIfdPointers); ++row) {
    // Each pointer is followed once per read, the first time it is met: many pointers into one large
    // IFD, or into many, would otherwise list it by the thousand. Its lines follow the pointer's own.
    const std::uint32_t bit = 1u << row;
    if (entry.tag != kIfdPointers[row].tag || (m_pointersFollowed & bit) || m_listingFull) continue;
    m_pointersFollowed |= bit;
    WalkIfd(entry.field, kIfdPointers[row].leadsTo);
  }
}

ExifEntry CExifReader::ReadEntry(std::uint64_t at, IfdKind ifd) const {
  const Payload& bytes = m_payload.bytes();
  ExifEntry entry;
  entry.ifd = ifd;
  entry.tag = bytes.Get16(at);
  entry.type = bytes.Get16(at + 2);
  entry.count = bytes.Get32(at + 4);
  const std::uint64_t field = at + 8;
  // As TIFF lays them out: values that fit the four-byte field sit in it, others at the offset the
  // field holds.
  const std::uint32_t valueSize = tiff::ValueSize(entry.type);
  entry.inField = std::uint64_t{entry.count} * valueSize <= kValueFieldSize;
  if ((entry.type == tiff::kShort || entry.type == tiff::kSShort) && entry.count == 1) {
    entry.field = bytes.Get16(field);
  } else if (valueSize == 1 && entry.inField) {
    // File order, first byte least significant, whatever the block's byte order: a four-character
    // version such as "0220" then reads in order from the low byte up. Bytes past the count are
    // padding, which some cameras leave as garbage.
    entry.field = 0;
    for (std::uint32_t i = 0; i < entry.count; ++i)
      entry.field |= std::uint32_t{*bytes.At(field + i)} << (8 * i);
  } else {
    entry.field = bytes.Get32(field);
  }
  entry.valuesAt = entry.inField ? field : entry.field;
  return entry;
}

void CExifReader::GatherFacts(const ExifEntry& entry) {
  switch (entry.tag) {
    case exif_tag::kImageWidth:
    case exif_tag::kPixelXDimension: m_imageWidth = static_cast<std::int32_t>(entry.field); break;
    case exif_tag::kThumbnailOffset: m_thumbnailOffset = static_cast<std::int32_t>(entry.field); break;
    case exif_tag::kThumbnailLength: m_thumbnailLength = static_cast<std::int32_t>(entry.field); break;
    case exif_tag::kOrientation:
      if (entry.ifd == IfdKind::kIfd0) m_orientation = static_cast<std::int32_t>(entry.field);
      break;
  }
}

bool CExifReader::TextAt(std::uint64_t offset, std::uint32_t count, const std::uint8_t*& text,
                         std::size_t& length) {
  const std::size_t room = std::min<std::uint64_t>(count, m_payload.size() - offset);
  // Most texts end well before their count says (a maker note after its signature), so a block that
  // is fetched as it is read gets the rest only when no zero byte came yet.
  length = m_payload.AtHand(offset, room);
  text = m_payload.bytes().At(offset);
  const void* end = std::memchr(text, 0, length);
  if (!end && length < room) {
    if (m_payload.Holds(offset, room)) {
      length = room;
    } else if (!m_payload.Holds(offset, length)) {
      return false;  // reading failed, and took what had arrived with it
    }
    text = m_payload.bytes().At(offset);
    end = std::memchr(text, 0, length);
  }
  if (end) length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - text);
  return true;
}

void CExifReader::AppendText(std::uint64_t offset, std::uint32_t count, ExifLine& line) {
  const std::uint8_t* text;
  std::size_t length;
  if (TextAt(offset, count, text, length)) line.append(reinterpret_cast<const char*>(text), length);
}

void CExifReader::AppendUtf8Value(const ExifEntry& entry, ExifLine& line) {
  const std::uint8_t* text;
  std::size_t length;
  if (!TextAt(entry.valuesAt, entry.count, text, length)) return;
  const std::size_t from = line.size();
  cp932::AppendUtf8Text(line, text, length, NotesOfLine());
  TrimTrailingSpaces(line, from);
}

void CExifReader::AppendExplorerText(const ExifEntry& entry, ExifLine& line) {
  std::size_t room;
  const std::uint8_t* bytes = ValueBytes(entry, room);
  if (!bytes) return;  // reading failed
  const std::size_t from = line.size();
  cp932::AppendUtf16Text(line, bytes, room, true, NotesOfLine());
  TrimTrailingSpaces(line, from);
}

const std::uint8_t* CExifReader::ValueBytes(const ExifEntry& entry, std::size_t& room) {
  room = static_cast<std::size_t>(std::min<std::uint64_t>(entry.count, m_payload.size() - entry.valuesAt));
  return m_payload.Holds(entry.valuesAt, room) ? m_payload.bytes().At(entry.valuesAt) : nullptr;
}

void CExifReader::AppendBytes(const ExifEntry& entry, ExifLine& line) {
  const std::uint64_t offset = entry.valuesAt;
  const std::uint32_t count = entry.count;
  // A maker note is the camera maker's own binary, whatever its first bytes spell; its length says
  // what there is to say, and nothing of it need be read.
  if (entry.tag == exif_tag::kMakerNote && count > kHexShown) {
    AppendByteCount(line, nullptr, count);
    return;
  }
  std::size_t room;
  const std::uint8_t* bytes = ValueBytes(entry, room);
  if (!bytes) return;  // reading failed
  // A comment begins with the code of its characters.
  constexpr std::size_t kCodeSize = 8;
  if (entry.tag == exif_tag::kUserComment && room >= kCodeSize) {
    const std::uint8_t* text = bytes + kCodeSize;
    const std::size_t length = room - kCodeSize;
    const std::size_t from = line.size();
    // Cameras with nothing to say write zero bytes or spaces after a code of zero bytes.
    const bool undefined = std::memcmp(bytes, "\0\0\0\0\0\0\0\0", kCodeSize) == 0;
    if (undefined && std::all_of(text, text + length, [](std::uint8_t b) { return b == 0 || b == ' '; })) return;
    if (std::memcmp(bytes, "ASCII\0\0\0", kCodeSize) == 0 || (undefined && LooksLikeText(text, length))) {
      const void* zero = std::memchr(text, 0, length);
      line.append(reinterpret_cast<const char*>(text),
                  zero ? static_cast<const std::uint8_t*>(zero) - text : static_cast<std::ptrdiff_t>(length));
      TrimTrailingSpaces(line, from);
      return;
    }
    if (std::memcmp(bytes, "JIS\0\0\0\0\0", kCodeSize) == 0) {
      AppendJisText(line, text, length);
      TrimTrailingSpaces(line, from);
      return;
    }
    if (std::memcmp(bytes, "UNICODE\0", kCodeSize) == 0) {
      cp932::AppendUtf16Text(line, text, length, m_payload.bytes().littleEndian(), NotesOfLine());
      TrimTrailingSpaces(line, from);
      return;
    }
  }
  if (entry.tag != exif_tag::kMakerNote && LooksLikeText(bytes, room)) {
    AppendText(offset, count, line);
    return;
  }
  // Bytes past the block's end are not shown; the count is the entry's all the same.
  AppendByteCount(line, room == count ? bytes : nullptr, count);
}

bool CExifReader::EntryLine(const ExifEntry& entry, ExifLine& line) {
  LookUpLabel(entry, line);
  if (entry.count > kMaxEntryCount) return false;

  const std::uint32_t valueSize = tiff::ValueSize(entry.type);
  const bool numbers = tiff::IsNumberType(entry.type);
  const bool byteType = valueSize == 1;
  // The limit is on offsets and single numbers; values held in the field are not offsets. An offset
  // may lead anywhere in the block: a JPEG's is smaller than the limit, but a raw file's values,
  // IFDs and thumbnail lie tens of megabytes in.
  const bool valuesInField = entry.inField && (byteType || (numbers && entry.count != 1));
  const std::uint64_t most =
      LeadsIntoBlock(entry) ? std::max<std::uint64_t>(kMaxEntryNumber, m_payload.size()) : kMaxEntryNumber;
  if (entry.field > most && !valuesInField && !UnboundedNumber(entry)) return false;

  line += '\t';
  if (valueSize == 0) return true;

  // The GPS and interoperability IFDs' own forms; what they have none for is shown as in any IFD.
  if (entry.ifd == IfdKind::kGps || entry.ifd == IfdKind::kInterop) {
    const std::size_t before = line.size();
    line += '\t';
    if (FormatPlaceValue(m_payload, entry, line)) {
      // A time of day holds colons of its own, which are no column break.
      if (line.find(": ", before + 1) != std::string::npos) SplitMeaning(line, before + 1);
      return true;
    }
    line.resize(before);
  }

  const bool explorerText = IsExplorerText(entry);
  if (entry.type == tiff::kAscii || entry.type == tiff::kUtf8 || explorerText ||
      (byteType && !entry.inField)) {
    if (!entry.inField && !m_payload.Holds(entry.field, 1))
      return false;  // the data the entry points at is not in the file
    line += '\t';
    const std::size_t text = line.size();
    if (entry.type == tiff::kAscii) {
      AppendText(entry.valuesAt, entry.count, line);
    } else if (entry.type == tiff::kUtf8) {
      AppendUtf8Value(entry, line);
    } else if (explorerText) {
      AppendExplorerText(entry, line);
    } else {
      AppendBytes(entry, line);
    }
    // In place, byte for byte: the substitutions' places stay where they were noted.
    MakeVisible(line, text);
    return true;
  }
  if (numbers && entry.count != 1) {
    line += '\t';
    return AppendNumbers(m_payload, entry, line);
  }

  GatherFacts(entry);
  // The value is formatted in place behind a column break of its own, which a text with a ':'
  // gives up: table texts put ": " between code and meaning, and each becomes the column break.
  line += '\t';
  const std::size_t value = line.size();
  if (!FormatValue(m_payload, entry, line)) return false;
  SplitMeaning(line, value);
  return true;
}

void CExifReader::SplitMeaning(ExifLine& line, std::size_t value) {
  // A ':' never occurs as a CP932 trail byte, so a plain search is safe.
  char* const text = &line[0];
  const std::size_t end = line.size();
  const void* colon = std::memchr(text + value, ':', end - value);
  if (!colon) return;
  // The text moves one place left over the TAB before it, and one more at each ": " it turns into a
  // TAB: what lies between moves in one piece.
  std::size_t to = value - 1, from = value;
  while (colon) {
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(colon) - text);
    if (at + 1 < end && text[at + 1] == ' ') {
      std::memmove(text + to, text + from, at - from);
      to += at - from;
      text[to++] = '\t';
      from = at + 2;
    }
    colon = std::memchr(text + at + 1, ':', end - at - 1);
  }
  std::memmove(text + to, text + from, end - from);
  line.resize(to + (end - from));
}
