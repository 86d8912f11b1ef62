// Reads the EXIF block of a JPEG file into the text lines the main dialog shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One line of the listing: a label, then value parts separated by TAB bytes (code page 932).
using ExifLine = std::string;

// Why the last Read returned false. The viewer does not look at it; the dump tool reports it.
enum class ExifReadFailure {
  kNone,
  kCannotOpen,    // missing, unreadable, or opened elsewhere (the file is opened without sharing)
  kTooShort,      // fewer than 12 bytes
  kNotExif,       // not FF D8 FF E1 .. .. "Exif" at the start
  kSegmentLength  // the APP1 length cannot hold its own identifier
};

class CExifReader {
 public:
  static constexpr std::size_t kThumbnailCapacity = 32768;

  CExifReader() = default;
  virtual ~CExifReader() = default;
  CExifReader(const CExifReader&) = delete;
  CExifReader& operator=(const CExifReader&) = delete;

  // Reads the file at `path` (code page 932). True when it begins with an EXIF APP1 segment, whether
  // or not its TIFF data yields entries. On Windows the file is opened without sharing.
  bool Read(std::string path);

  // The same on the file's leading bytes already in memory; `path` only names the file in the first
  // line. Bytes past the APP1 segment's end (and the two after it) are not looked at.
  bool ReadBytes(const std::uint8_t* file, std::size_t size, std::string path);

  std::vector<ExifLine> m_lines;
  std::int32_t m_thumbnailLength = 0;
  std::int32_t m_thumbnailOffset = 0;
  std::uint8_t m_thumbnail[kThumbnailCapacity];
  std::int32_t m_imageWidth = 0;
  ExifReadFailure m_failure = ExifReadFailure::kNone;
  // The file ended before the EXIF segment's length said: the lines hold what the bytes that arrived
  // gave. The viewer does not look at it; the dump tool reports it.
  bool m_segmentTruncated = false;

 private:
  enum class RationalForm { kOneOver, kDecimal };

  void Reset();
  bool Parse(const std::uint8_t* file, std::size_t size, const std::string& path);
  // Checks the first 12 bytes and returns the number of bytes to read after them (L - 6), or -1
  // with m_failure set.
  long PayloadLengthFromHead(const std::uint8_t* head, std::size_t size);
  bool Finish(const std::uint8_t* payload, std::size_t size, const std::string& path);

  void ParseTiffHeader();
  void WalkIfd(std::uint32_t offset);
  // Writes the line of the 12-byte entry at `entry` into `line`; false when the entry is dropped.
  // `n` receives the number taken from its value field.
  bool EntryLine(std::uint64_t entry, ExifLine& line, std::uint32_t& n);
  ExifLine& NewLine();

  // Append the value's text to `out`; false when the data it needs does not lie inside the
  // payload, which drops the entry.
  bool FormatValue(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t n,
                   std::uint32_t dataOffset, std::string& out) const;
  bool FormatRational(std::uint32_t dataOffset, RationalForm form, std::uint16_t type,
                      std::string& out) const;
  bool FormatShutterSpeed(std::uint32_t dataOffset, std::uint16_t type, std::string& out) const;
  bool FormatZoomRatio(std::uint32_t dataOffset, std::uint16_t type, std::string& out) const;
  // Numerator and denominator of the RATIONAL/SRATIONAL at dataOffset, widened so that signed
  // and unsigned fit; nullopt when its 8 bytes are not all inside the payload.
  std::optional<std::pair<std::int64_t, std::int64_t>> RationalAt(std::uint32_t dataOffset,
                                                                  std::uint16_t type) const;

  std::uint16_t Get16(std::uint64_t offset) const;
  std::uint32_t Get32(std::uint64_t offset) const;
  // Offsets come from the file and reach 4 GiB even on 32-bit Windows: compare in 64 bits.
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= m_payloadSize && length <= m_payloadSize - offset;
  }

  const std::uint8_t* m_payload = nullptr;
  std::size_t m_payloadSize = 0;
  bool m_littleEndian = false;
  bool m_exifIfdWalked = false;
  std::size_t m_lineCount = 0;  // lines of the read in progress; m_lines may hold spare ones
  std::string m_value;          // the value text being formatted; kept to reuse its capacity
};
