// Finds the EXIF of a Canon CR3 file: ftyp "crx ", moov, and in it Canon's uuid box
// 85c0b687-820f-11e0-8111-f4ce462b6a48, which holds the boxes CMT1 to CMT4, each a TIFF block of its
// own. CMT1 is IFD0, the block the other locators hand over; CMT2 holds the Exif IFD, CMT3 Canon's
// maker note and CMT4 the GPS IFD, each as the first IFD of its block.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"
#include "exif/source_reads.h"

enum class Cr3Block : std::uint32_t {
  kIfd0 = source_reads::FourCc("CMT1"),
  kExifIfd = source_reads::FourCc("CMT2"),
  kMakerNote = source_reads::FourCc("CMT3"),
  kGpsIfd = source_reads::FourCc("CMT4"),
};

// The walker may read the whole body of the box.
ExifLocation LocateCr3Block(ByteSource& source, Cr3Block block, LocatorNote* note = nullptr);

// IFD0's block, CMT1.
inline ExifLocation LocateCr3Exif(ByteSource& source, LocatorNote* note = nullptr) {
  return LocateCr3Block(source, Cr3Block::kIfd0, note);
}
