// How an entry's value reads in the listing. Table texts keep ": " between code and meaning; the
// reader turns it into a column break.
#pragma once

#include <string>

#include "exif/exif_entry.h"
#include "exif/tiff_block.h"

// Appends the text of a single-valued entry (or a small byte-type one) by its tag: a fraction, a
// table text, a version, or the number from its value field in decimal. Fractions are read at the
// offset the field holds. False when the data it needs is not inside the block.
bool FormatValue(TiffBlock& block, const ExifEntry& entry, std::string& out);

// Appends every value of a SHORT, LONG, RATIONAL or signed entry in file order, separated by spaces
// (a lens specification's four as its focal range and F-numbers); false when they are not all inside
// the block.
bool AppendNumbers(TiffBlock& block, const ExifEntry& entry, std::string& out);
