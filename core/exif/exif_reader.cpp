#include "exif/exif_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "exif/tag_catalogue.h"
#include "exif/tiff.h"
#include "exif/value_format.h"
#include "text/cp932.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uint32_t kMaxIfdEntries = 16384;
constexpr std::uint32_t kMaxEntryCount = 16384;
constexpr std::uint32_t kMaxEntryNumber = 65536;
constexpr std::uint32_t kValueFieldSize = 4;
constexpr std::size_t kHeadSize = 12;

const char kFileLineLabel[] = "画像ファイル：             \t\t";

// The file is opened without sharing on Windows, so a photo that another program is writing is not
// read half-written.
class ExclusiveFile {
 public:
  explicit ExclusiveFile(const std::string& path) {
#ifdef _WIN32
    fd_ = _sopen(path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW);
#else
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  }
  ~ExclusiveFile() {
    if (fd_ >= 0) {
#ifdef _WIN32
      _close(fd_);
#else
      ::close(fd_);
#endif
    }
  }
  ExclusiveFile(const ExclusiveFile&) = delete;
  ExclusiveFile& operator=(const ExclusiveFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }

  // Reads until `size` bytes arrived or the file ends; returns how many arrived.
  std::size_t ReadFully(std::uint8_t* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
#ifdef _WIN32
      const int got = _read(fd_, buffer + done, static_cast<unsigned>(size - done));
#else
      const ssize_t got = ::read(fd_, buffer + done, size - done);
#endif
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_ = -1;
};

}  // namespace

void CExifReader::Reset() {
  m_lineCount = 0;
  m_listingBytes = 0;
  m_listingFull = false;
  m_thumbnailLength = 0;
  m_thumbnailOffset = 0;
  m_imageWidth = 0;
  m_failure = ExifReadFailure::kNone;
  m_segmentTruncated = false;
  m_exifIfdWalked = false;
  m_walkedIfdCount = 0;
}

bool CExifReader::Fail(ExifReadFailure failure) {
  m_failure = failure;
  m_lineCount = 0;
  m_lines.clear();
  m_thumbnailLength = 0;
  m_thumbnailOffset = 0;
  m_imageWidth = 0;
  return false;
}

bool CExifReader::Read(std::string path) {
  Reset();
  ExclusiveFile file(path);
  if (!file.IsOpen()) return Fail(ExifReadFailure::kCannotOpen);
  // The one allocation of a read. All the reader may look at (the 12 bytes, then the rest of the
  // longest segment and the two bytes after it) comes in one system call, which costs less than
  // a second call for the segment; bytes past this segment's end are not looked at.
  std::unique_ptr<std::uint8_t[]> head(new (std::nothrow) std::uint8_t[kLongestHead]);
  if (!head) return Fail(ExifReadFailure::kOutOfMemory);
  return Parse(head.get(), file.ReadFully(head.get(), kLongestHead), nullptr, path);
}

bool CExifReader::ReadBytes(const std::uint8_t* file, std::size_t size, std::string path) {
  Reset();
  return Parse(file, size, nullptr, path);
}

bool CExifReader::ReadHead(HeadSource& head, std::string path) {
  Reset();
  head.ReadUpTo(kHeadSize);
  return Parse(head.data(), head.length(), &head, path);
}

bool CExifReader::Parse(const std::uint8_t* file, std::size_t size, HeadSource* source,
                        const std::string& path) {
  const long wanted = PayloadLengthFromHead(file, size);
  if (wanted < 0) return Fail(m_failure);
  // What the file holds of the payload; from a source, not all of it may have arrived yet.
  const std::uint64_t fileSize = source ? std::max<std::uint64_t>(source->fileSize(), size) : size;
  const auto inFile = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize - kHeadSize, wanted));
  m_payload = Payload(file + kHeadSize, std::min(size - kHeadSize, inFile), inFile, source, kHeadSize);
  try {
    Finish(path);
    m_lines.resize(m_lineCount);
  } catch (const std::bad_alloc&) {
    // Lines are overwritten in place, so a listing cut short here would end in the previous
    // photo's lines.
    m_payload = Payload();
    return Fail(ExifReadFailure::kOutOfMemory);
  }
  m_payload = Payload();
  // What is wanted runs two bytes past the segment's end; only the segment itself counts as cut. A
  // source may have found the file shorter than it said while it read.
  const std::uint64_t arrived = source ? std::max<std::uint64_t>(source->fileSize(), source->length()) : size;
  m_segmentTruncated = arrived - kHeadSize < static_cast<std::uint64_t>(wanted) - 2;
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

void CExifReader::KeepOrStop() {
  const std::size_t bytes = m_lines[m_lineCount - 1].size();
  if (m_lineCount > kMaxLines || bytes > kMaxListingBytes - m_listingBytes) {
    --m_lineCount;
    m_listingFull = true;
    return;
  }
  m_listingBytes += bytes;
}

long CExifReader::PayloadLengthFromHead(const std::uint8_t* head, std::size_t size) {
  if (size < kHeadSize) {
    m_failure = ExifReadFailure::kTooShort;
    return -1;
  }
  // Bytes 10 and 11 (the identifier's two zero bytes) are not looked at.
  if (head[0] != 0xFF || head[1] != 0xD8 || head[2] != 0xFF || head[3] != 0xE1 ||
      std::memcmp(head + 6, "Exif", 4) != 0) {
    m_failure = ExifReadFailure::kNotExif;
    return -1;
  }
  // The length counts its own two bytes and the six of "Exif\0\0"; below 8 there is no TIFF data
  // and the read size would be negative.
  const long segmentLength = head[4] * 256L + head[5];
  if (segmentLength < 8) {
    m_failure = ExifReadFailure::kSegmentLength;
    return -1;
  }
  return segmentLength - 6;
}

void CExifReader::Finish(const std::string& path) {
  NewLine().append(kFileLineLabel).append(cp932::AfterLastBackslash(path));
  KeepOrStop();

  ParseTiffHeader();

  // A thumbnail that the fixed store can't hold, or that is not wholly inside the payload, is left
  // out rather than cut: a cut JPEG would show as a half-grey preview.
  if (m_keepThumbnail && m_thumbnailLength > 0 &&
      static_cast<std::size_t>(m_thumbnailLength) <= kThumbnailCapacity && m_thumbnailOffset >= 0 &&
      m_payload.Holds(static_cast<std::uint32_t>(m_thumbnailOffset), m_thumbnailLength)) {
    std::memcpy(m_thumbnail, m_payload.At(m_thumbnailOffset), static_cast<std::size_t>(m_thumbnailLength));
  } else {
    m_thumbnailLength = 0;
  }
}

void CExifReader::ParseTiffHeader() {
  if (!m_payload.Holds(2, 2) || m_payload.Get16(2) != 42 || !m_payload.Holds(4, 4)) return;
  const std::uint32_t ifd0 = m_payload.Get32(4);
  WalkIfd(ifd0);

  // IFD0's count locates the next-IFD field even when it is outside the walk's limits.
  if (!m_payload.Holds(ifd0, 2)) return;
  const std::uint64_t nextField = std::uint64_t{ifd0} + 2 + 12u * std::uint64_t{m_payload.Get16(ifd0)};
  if (!m_payload.Holds(nextField, 4)) return;
  const std::uint32_t ifd1 = m_payload.Get32(nextField);
  if (ifd1 != 0) WalkIfd(ifd1);
}

void CExifReader::WalkIfd(std::uint32_t offset) {
  // An IFD reached a second time (an Exif pointer or a next-IFD field leading back to IFD0, say)
  // would list its entries again, or for ever.
  if (m_listingFull ||
      std::find(m_walkedIfds, m_walkedIfds + m_walkedIfdCount, offset) != m_walkedIfds + m_walkedIfdCount) {
    return;
  }
  if (!m_payload.Holds(offset, 2)) return;
  const std::uint32_t count = m_payload.Get16(offset);
  if (count == 0 || count > kMaxIfdEntries) return;
  m_walkedIfds[m_walkedIfdCount++] = offset;

  for (std::uint32_t i = 0; i < count && !m_listingFull; ++i) {
    const std::uint64_t entry = std::uint64_t{offset} + 2 + 12u * std::uint64_t{i};
    // Entries follow one another, so once one reaches past the payload all later ones do.
    if (!m_payload.Holds(entry, 12)) return;
    const std::uint16_t tag = m_payload.Get16(entry);
    std::uint32_t fieldValue = 0;
    if (!EntryLine(entry, NewLine(), fieldValue)) {
      --m_lineCount;
      continue;
    }
    KeepOrStop();
    // Only one Exif IFD is walked per file: many pointers into one large IFD, or into many, would
    // otherwise list it by the thousand.
    if (tag == exif_tag::kExifIfdPointer && !m_exifIfdWalked && !m_listingFull) {
      m_exifIfdWalked = true;
      WalkIfd(fieldValue);
    }
  }
}

void CExifReader::AppendText(std::uint64_t offset, std::uint32_t count, ExifLine& line) const {
  const char* text = reinterpret_cast<const char*>(m_payload.At(offset));
  const std::size_t room = std::min<std::uint64_t>(count, m_payload.size() - offset);
  // Most texts end well before their count says (a maker note after its signature), so a payload
  // that arrives as it is read gets the rest only when no zero byte came yet.
  const void* end = std::memchr(text, 0, m_payload.Arrived(offset, room));
  if (!end && m_payload.Arrived(offset, room) < room && m_payload.Arrive(offset + room)) {
    end = std::memchr(text, 0, room);
  }
  line.append(text, end ? static_cast<const char*>(end) - text : m_payload.Arrived(offset, room));
}

bool CExifReader::EntryLine(std::uint64_t entry, ExifLine& line, std::uint32_t& fieldValue) {
  const std::uint16_t tag = m_payload.Get16(entry);
  const std::uint16_t type = m_payload.Get16(entry + 2);
  const std::uint32_t count = m_payload.Get32(entry + 4);
  const std::uint64_t field = entry + 8;

  LookUpLabel(tag, line);
  if (count > kMaxEntryCount) return false;

  // As TIFF lays them out: values that fit the four-byte field sit in it, others at the offset the
  // field holds.
  const std::uint32_t valueSize = tiff::ValueSize(type);
  const bool numbers = tiff::IsNumberType(type);
  const bool byteType = valueSize == 1;
  const bool inField = std::uint64_t{count} * valueSize <= kValueFieldSize;
  if ((type == tiff::kShort || type == tiff::kSShort) && count == 1) {
    fieldValue = m_payload.Get16(field);
  } else if (byteType && inField) {
    // File order, first byte least significant, whatever the payload's byte order: a four-character
    // version such as "0220" then reads in order from the low byte up. Bytes past the count are
    // padding, which some cameras leave as garbage.
    fieldValue = 0;
    for (std::uint32_t i = 0; i < count; ++i)
      fieldValue |= std::uint32_t{*m_payload.At(field + i)} << (8 * i);
  } else {
    fieldValue = m_payload.Get32(field);
  }
  // The limit is on offsets and single numbers; values held in the field are not offsets.
  const bool valuesInField = inField && (byteType || (numbers && count != 1));
  if (fieldValue > kMaxEntryNumber && !valuesInField) return false;

  line += '\t';
  if (valueSize == 0) return true;

  if (type == tiff::kAscii || (byteType && !inField)) {
    if (!inField && !m_payload.Holds(fieldValue, 1))
      return false;  // the data the entry points at is not in the file
    line += '\t';
    AppendText(inField ? field : fieldValue, count, line);
    return true;
  }
  if (numbers && count != 1) {
    line += '\t';
    return AppendNumbers(m_payload, type, count, inField ? field : fieldValue, line);
  }

  if (tag == exif_tag::kImageWidth || tag == exif_tag::kPixelXDimension) {
    m_imageWidth = static_cast<std::int32_t>(fieldValue);
  }
  if (tag == exif_tag::kThumbnailOffset) m_thumbnailOffset = static_cast<std::int32_t>(fieldValue);
  if (tag == exif_tag::kThumbnailLength) m_thumbnailLength = static_cast<std::int32_t>(fieldValue);
  // The value is formatted in place behind a column break of its own, which a text with a ':'
  // gives up: table texts put ": " between code and meaning, and each becomes the column break.
  line += '\t';
  const std::size_t value = line.size();
  if (!FormatValue(m_payload, tag, type, fieldValue, line)) return false;
  // A ':' never occurs as a CP932 trail byte, so a plain search is safe.
  char* const text = &line[0];
  const std::size_t end = line.size();
  if (!std::memchr(text + value, ':', end - value)) return true;
  std::size_t to = value - 1;
  for (std::size_t from = value; from < end; ++from) {
    if (text[from] == ':' && from + 1 < end && text[from + 1] == ' ') {
      text[to++] = '\t';
      ++from;
    } else {
      text[to++] = text[from];
    }
  }
  line.resize(to);
  return true;
}
