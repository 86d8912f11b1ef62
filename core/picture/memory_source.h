// A libjpeg source manager over bytes the caller keeps in memory. At the end of the data it supplies
// an end-of-image marker, silently and as often as asked, so that short data ends the picture
// rather than the decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// After <cstdio>: jpeglib.h uses FILE and size_t without declaring them.
#include <jpeglib.h>

namespace picture {

struct MemorySource {
  jpeg_source_mgr pub;  // first member: the library sees only this part
  JOCTET* endOfImage;   // two bytes, FF D9
};

// Installs (on first use, in the object's permanent pool) and points the source at data..data+length.
// The bytes are not copied: they must stay valid until the decode ends.
void UseMemorySource(j_decompress_ptr cinfo, const std::uint8_t* data, std::size_t length);

}  // namespace picture
