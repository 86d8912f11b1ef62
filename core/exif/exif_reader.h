// Reads the EXIF block of a photo into the text lines the main dialog shows: a locator finds the block
// in its container (locate_exif: a JPEG's EXIF APP1 wherever it sits among the segments, a HEIF's Exif
// item, a TIFF or raw file itself, a PNG's or WebP's chunk...), the walker goes through its IFDs and
// hands each entry to the label lookup and the value formatting, and gathers the facts the viewer
// needs (width, thumbnail, orientation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "exif/byte_source.h"
#include "exif/exif_entry.h"
#include "exif/exif_location.h"
#include "exif/gps_position.h"
#include "exif/locate_exif.h"
#include "exif/locator_note.h"
#include "exif/tiff_block.h"
#include "text/cp932_unicode.h"

// One line of the listing: a label, then value parts separated by TAB bytes (code page 932).
using ExifLine = std::string;

class CExifReader {
 public:
  static constexpr std::size_t kThumbnailCapacity = 32768;
  // What one read may list at most, the file line included. A segment holds 64 KiB, and no camera
  // writes more than a couple of hundred entries or more text than the segment itself; crafted
  // files that point thousands of entries at one long run of bytes stop here instead of filling
  // the list and the clipboard with hundreds of megabytes.
  static constexpr std::size_t kMaxLines = 512;
  static constexpr std::size_t kMaxListingBytes = 128 * 1024;
  // IFD0, IFD1 and the IFD of each pointer tag the walk follows (the Exif IFD, a CR3's from a block
  // of its own instead; the GPS IFD; the interoperability IFD): each is walked at most once per read,
  // whatever points at it.
  static constexpr std::size_t kMaxIfdWalks = 5;
  // The most a read has in memory at once, and the viewer's first read: SOI, the APP1 marker and
  // length and "Exif" (12 bytes), the rest of a 65535-byte segment, and the two bytes after it. A
  // file whose EXIF segment comes first (a camera's) is read in one read, as is one whose segment
  // follows a few small ones (a JFIF APP0, an ICC profile); segments before it that reach past this
  // are stepped over by the next read going where the next marker is, and an EXIF segment beyond is
  // read from its start, so that a read holds at most this much of any file.
  static constexpr std::size_t kLongestHead = 12 + 0xFFFF - 6;

  CExifReader() = default;
  virtual ~CExifReader() = default;
  CExifReader(const CExifReader&) = delete;
  CExifReader& operator=(const CExifReader&) = delete;

  // Reads the file at `path` (code page 932). True when its container holds an EXIF block (a JPEG's
  // EXIF APP1 segment before its picture data; a TIFF or raw file is one), whether or not its TIFF
  // data yields entries. On Windows the file is
  // opened without sharing. A read that fails part-way leaves no lines and no thumbnail, never some
  // of an earlier photo's.
  bool Read(std::string path);

  // The same on the file's leading bytes already in memory; `path` only names the file in the first
  // line. Bytes past the EXIF segment's end (and the two after it) are not looked at.
  bool ReadBytes(const std::uint8_t* file, std::size_t size, std::string path);

  // The same on a file fetched from `source` as the reader looks at it (for the dump tool, which
  // shows no thumbnail, only as far as the listing needs). Every result is what ReadBytes gives on
  // the whole file, unless reading fails on the way.
  bool ReadFrom(ByteSource& source, std::string path);

  // Payload offsets of the IFDs the last read walked, in the order it began them. A CR3 keeps its
  // Exif and GPS IFDs in blocks of their own (its CMT2 and CMT4 boxes): the walks from
  // BlockStart(1) on lie in the first of those it walked, from BlockStart(2) on in the next, their
  // offsets counting from that block's start. BlockStart(0) is 0 and BlockStart(BlockCount()) the
  // number of walks.
  const std::uint32_t* WalkedIfdsBegin() const { return m_walkedIfds; }
  const std::uint32_t* WalkedIfdsEnd() const { return m_walkedIfds + m_walkedIfdCount; }
  std::size_t BlockCount() const { return 1 + m_ownBlockCount; }
  std::size_t BlockStart(std::size_t block) const {
    return block == 0 ? 0 : block <= m_ownBlockCount ? m_ownBlockStarts[block - 1] : m_walkedIfdCount;
  }
  static constexpr std::size_t kMaxOwnBlocks = 2;

  // Whether a read copies the thumbnail into m_thumbnail. A caller that shows none (the dump tool)
  // turns it off and saves copying up to 32 KiB a photo; m_thumbnailLength then stays 0.
  bool m_keepThumbnail = true;

  std::vector<ExifLine> m_lines;
  // Where the lines hold a "?" for a character code page 932 lacks (or for bytes that were no
  // character), and what it stood for, in the order of the lines and of the bytes in each: for the
  // dump, which writes the original back. Empty, and nothing allocated, when every text converted.
  std::vector<cp932::Substitution> m_substitutions;
  std::int32_t m_thumbnailLength = 0;
  std::int32_t m_thumbnailOffset = 0;
  std::uint8_t m_thumbnail[kThumbnailCapacity];
  // The width this photo states (ImageWidth or PixelXDimension, the last one met); 0 when it states
  // none, so that a photo never borrows the width of the one read before it.
  std::int32_t m_imageWidth = 0;
  // IFD0's Orientation (1 to 8 as cameras write it); 0 when there is none.
  std::int32_t m_orientation = 0;
  ExifReadFailure m_failure = ExifReadFailure::kNone;
  // The container the file's first bytes named, and, for one other than a JPEG, why its locator
  // found no block. The viewer does not look at them; the dump tool reports them.
  ExifContainer m_container = ExifContainer::kUnknown;
  LocatorFault m_locatorFault = LocatorFault::kNone;
  // The file ended before the EXIF segment's length said: the lines hold what the bytes that arrived
  // gave. The viewer does not look at it; the dump tool reports it.
  bool m_segmentTruncated = false;

 private:
  void Reset();
  bool Parse(ByteSource& source, const std::string& path);
  void Finish(const std::string& path);
  bool Fail(ExifReadFailure failure);

  void ParseTiffHeader();
  // Walks the first IFD of `block` as the IFD of the pointer table's row `pointerRow`, unless a
  // pointer of that row led to one already.
  void WalkOwnBlock(ByteSource& source, const ExifLocation& block, std::size_t pointerRow);
  // Walks the IFD at `offset`, of kind `ifd`, unless this read walked it already or the listing is
  // full.
  void WalkIfd(std::uint32_t offset, IfdKind ifd);
  // The 12-byte entry at `at` (Holds(at, 12) first).
  ExifEntry ReadEntry(std::uint64_t at, IfdKind ifd) const;
  // Walks the IFD the entry leads to when it is a pointer tag that this read has not followed yet.
  void FollowPointer(const ExifEntry& entry);
  // Writes the line of `entry` into `line`; false when the entry is dropped.
  bool EntryLine(const ExifEntry& entry, ExifLine& line);
  // Makes the value from `value` on into value and meaning: table texts put ": " between code and
  // meaning, and each becomes a column break in place of the one before the value.
  static void SplitMeaning(ExifLine& line, std::size_t value);
  // Notes what the entry says of the photo (width, thumbnail, orientation), if anything.
  void GatherFacts(const ExifEntry& entry);
  // Finds the text of a byte-type entry: `count` bytes at `offset`, ending early at a zero byte or
  // at the block's end. False when reading failed.
  bool TextAt(std::uint64_t offset, std::uint32_t count, const std::uint8_t*& text, std::size_t& length);
  // Appends the bytes of a byte-type entry as text (code page 932 as it is), as TextAt finds them.
  void AppendText(std::uint64_t offset, std::uint32_t count, ExifLine& line);
  // Appends the UTF-8 text of an entry of Exif 3.0's UTF-8 type, as TextAt finds it.
  void AppendUtf8Value(const ExifEntry& entry, ExifLine& line);
  // Appends the UTF-16LE text of one of Explorer's tags (XPTitle...).
  void AppendExplorerText(const ExifEntry& entry, ExifLine& line);
  // The values of a byte-type entry, `room` of them (its count, or less at the block's end); null when
  // reading failed.
  const std::uint8_t* ValueBytes(const ExifEntry& entry, std::size_t& room);
  // Appends the bytes of a byte-type entry whose values lie at an offset: as text when they are
  // text (a UserComment's after its character code), else as their number and, when few, in hex.
  void AppendBytes(const ExifEntry& entry, ExifLine& line);
  // Where the line being written notes its substitutions.
  cp932::SubstitutionNotes NotesOfLine() {
    return {m_substitutions, static_cast<std::uint32_t>(m_lineCount - 1)};
  }
  ExifLine& NewLine();
  // Takes back the line just written, and the substitutions noted in it.
  void DropLine();
  // Keeps the line just written when the listing has room for it; otherwise drops it and ends the
  // walk.
  void KeepOrStop();

  TiffBlock m_payload;                   // the block's TIFF data while a read runs
  std::uint16_t m_tiffMagic = 42;        // what its header has after the byte order (a raw format's own)
  std::uint32_t m_pointersFollowed = 0;  // a bit for each row of the pointer table
  GpsPosition m_gpsPosition;             // what the GPS IFD's entries say of the position
  bool m_listingFull = false;
  std::uint32_t m_walkedIfds[kMaxIfdWalks] = {};
  std::size_t m_walkedIfdCount = 0;
  std::size_t m_blockWalks = 0;  // where the walks of the block being walked begin in m_walkedIfds
  std::size_t m_ownBlockStarts[kMaxOwnBlocks] = {};  // where each further block's walks begin
  std::size_t m_ownBlockCount = 0;
  std::size_t m_lineCount = 0;     // lines of the read in progress; m_lines may hold spare ones
  std::size_t m_listingBytes = 0;  // bytes in those lines
};
