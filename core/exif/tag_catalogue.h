// The Japanese label that begins the line of each EXIF/TIFF tag the viewer names.
#pragma once

#include <cstdint>
#include <string>

struct TagCatalogueRow {
  std::uint16_t tag;
  const char* label;  // code page 932
};

// The rows in catalogue order; kTagCatalogueSize of them.
extern const TagCatalogueRow TagCatalogue[];
extern const std::size_t kTagCatalogueSize;

// Sets `line` to the label of `tag`; leaves it untouched when the catalogue has no row for the tag.
void LookUpLabel(std::uint16_t tag, std::string& line);
