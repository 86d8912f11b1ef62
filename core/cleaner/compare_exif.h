// The EXIF block of a copy cleaned of its position against the original's, whatever container holds
// them.
#pragma once

#include <string>
#include <string_view>

namespace cleaner {

// Why the copy's TIFF block is not the original's without its position ("with ..."), or "": it must
// hold no GPS IFD and no pointer to one, be as long, and hold every other entry with the same type,
// count and value bytes, and the same thumbnail. A block without a TIFF header must be as it was.
std::string CompareExifWithoutPosition(std::string_view original, std::string_view copy);

}  // namespace cleaner
