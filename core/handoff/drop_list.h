// The name list of a CF_HDROP block, the shell's DROPFILES structure followed by its file names, read
// in one pass. The block comes from another program and is read where it lies, never past its size:
// the header is five little-endian 32-bit fields (pFiles, pt.x, pt.y, fNC, fWide), 20 bytes on 32-
// and 64-bit Windows alike; the list starts pFiles bytes into the block and holds names in the code
// page (fWide 0) or in UTF-16 (any other fWide), each ended by a zero, the list by an empty name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drop_list {

// One name in the block: the offset of its first byte and its length in characters of the block's
// kind (bytes, or UTF-16 units), without its terminator.
struct Name {
  std::size_t offset;
  std::size_t length;
};

struct List {
  bool wide = false;
  std::vector<Name> names;
};

// The names of the size bytes at block, in order, up to the first empty one. A block too small for
// the header, or whose list starts at or beyond its end, has none; a name that runs to the end of
// the block without its terminator, or a wide block's odd last byte, is not taken.
List Read(const unsigned char* block, std::size_t size);

// A narrow name's code page bytes.
inline std::string_view NarrowName(const unsigned char* block, Name name) {
  return {reinterpret_cast<const char*>(block) + name.offset, name.length};
}

// A wide name's UTF-16 units.
std::u16string WideName(const unsigned char* block, Name name);

}  // namespace drop_list
