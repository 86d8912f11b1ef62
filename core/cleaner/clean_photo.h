// Writes a copy of a photo without its position (kLocation) or without its metadata (kAll), losslessly:
// the picture's bytes and every segment that is not metadata are copied as they are, and the EXIF
// entries that stay keep their values, their IFDs rewritten with the offsets mended. The copy is
// written next to its destination under a temporary name, read back and checked, then renamed into
// place; the original is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cleaner/file_system.h"
#include "exif/locate_exif.h"

namespace cleaner {

enum class CleanMode {
  kLocation,  // the GPS IFD and its pointer, and the XMP packet's exif:GPS* properties
  kAll,       // EXIF, XMP, IPTC (APP13) and comments; the ICC profile stays, and the Orientation
              // when it is not 1, in a minimal EXIF block
};

// Whether the cleaner writes this container: JPEG (MPO and every segment order the reader takes), PNG
// (its eXIf and iTXt XMP chunks) and WebP (its EXIF and XMP chunks). The others (HEIF, TIFF and the
// raw formats, RAF, CR3) are refused with a message naming the container.
bool CanClean(ExifContainer container);

struct CleanResult {
  bool ok = false;
  std::string reason;              // why not, one line (English, like the tools' messages)
  std::vector<std::string> notes;  // e.g. "dropped the maker note: its offsets would break"
};

// The byte transform alone: the cleaned copy of the file `original` into `cleaned`. Nothing is read or
// written but memory.
CleanResult CleanPhotoBytes(const std::uint8_t* original, std::size_t size, CleanMode mode,
                            std::vector<std::uint8_t>& cleaned);

// The check of a copy read back: it parses with the reader as the container it was, its picture bytes
// (from the first SOF to EOI, and the segments that are not metadata) equal the original's, and for
// kLocation it holds no position (no GPS IFD, no exif:GPS in its XMP); for kAll no XMP, IPTC or
// comment and an EXIF block of at most the Orientation. ok with an empty reason when it holds.
CleanResult VerifyCleaned(const std::uint8_t* original, std::size_t originalSize, const std::uint8_t* cleaned,
                          std::size_t cleanedSize, CleanMode mode);

// The whole safe write: refuses OUT naming IN (also through another spelling: same device+inode /
// same volume serial+file index), refuses an existing OUT unless force, writes a temporary file in
// OUT's folder, reads it back and verifies it, renames it into place; leaves no OUT and no temporary
// file on any failure. Paths in code page 932 on Windows.
CleanResult CleanPhotoFile(const std::string& in, const std::string& out, CleanMode mode, bool force,
                           FileSystem& system);

}  // namespace cleaner
