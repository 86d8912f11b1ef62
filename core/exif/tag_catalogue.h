// The Japanese label that begins the line of each EXIF/TIFF tag the viewer names, by the IFD the tag
// sits in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "exif/exif_entry.h"

struct TagCatalogueRow {
  std::uint16_t tag;
  const char* label;  // code page 932
};

// The rows of IFD0, the Exif IFD and IFD1, which share TIFF's and Exif's numbering, in catalogue
// order; kTagCatalogueSize of them. The IFDs that number their tags afresh (GPS, interoperability)
// have sections of their own.
extern const TagCatalogueRow TagCatalogue[];
extern const std::size_t kTagCatalogueSize;

// Sets `line` to the label of `tag` in an IFD of kind `ifd`; leaves it untouched when the catalogue
// has no row for it there.
void LookUpLabel(IfdKind ifd, std::uint16_t tag, std::string& line);
inline void LookUpLabel(const ExifEntry& entry, std::string& line) {
  LookUpLabel(entry.ifd, entry.tag, line);
}
