// Finds the EXIF block of a TIFF file and of the raw formats built on TIFF (DNG, CR2, NEF, NRW, ARW,
// SRW, PEF, ORF, RW2...): the file itself from its first byte is the TIFF block, IFD0 where its header
// says, offsets counting from the file's start and reaching anywhere in it.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/exif_location.h"
#include "exif/locator_note.h"

// Whether the first four bytes are a TIFF file's header, and its magic number: "II" or "MM", then 42
// in that order, or a raw format's own number: Olympus ORF "IIRO", "IIRS" and "MMOR", Panasonic RW2
// "IIU\0". BigTIFF (43) counts as a TIFF head too, for the locator to refuse by name.
bool TiffFileMagic(const std::uint8_t* head, std::uint16_t& magic);

// The walker may read the whole file. A raw format's own magic number is in note->tiffMagic: the walker
// must take it where it takes 42.
ExifLocation LocateTiffExif(ByteSource& source, LocatorNote* note = nullptr);
