#include "handoff/drop_list.h"

#include <cstdint>
#include <cstring>

#include "handoff/contract.h"

namespace drop_list {
namespace {

using handoff::kDropFilesOffset;
using handoff::kDropHeaderSize;
using handoff::kDropWideOffset;

std::uint32_t LittleEndian32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// Narrow names: the terminator is found with memchr, within what is left of the block.
void ReadNarrow(const unsigned char* block, std::size_t at, std::size_t size, std::vector<Name>& names) {
  while (at < size) {
    const void* end = std::memchr(block + at, 0, size - at);
    if (!end) return;
    const std::size_t length =
        static_cast<std::size_t>(static_cast<const unsigned char*>(end) - (block + at));
    if (length == 0) return;
    names.push_back({at, length});
    at += length + 1;
  }
}

// Wide names: whole units only, each two bytes that may lie at any offset (pFiles need not be even).
void ReadWide(const unsigned char* block, std::size_t at, std::size_t size, std::vector<Name>& names) {
  const std::size_t units = (size - at) / 2;
  std::size_t start = 0;
  for (std::size_t unit = 0; unit < units; ++unit) {
    const unsigned char* byte = block + at + 2 * unit;
    if (byte[0] != 0 || byte[1] != 0) continue;
    if (unit == start) return;
    names.push_back({at + 2 * start, unit - start});
    start = unit + 1;
  }
}

}  // namespace

List Read(const unsigned char* block, std::size_t size) {
  List list;
  if (!block || size < kDropHeaderSize) return list;
  const std::size_t files = LittleEndian32(block + kDropFilesOffset);
  list.wide = LittleEndian32(block + kDropWideOffset) != 0;
  if (files >= size) return list;
  if (list.wide) {
    ReadWide(block, files, size, list.names);
  } else {
    ReadNarrow(block, files, size, list.names);
  }
  return list;
}

std::u16string WideName(const unsigned char* block, Name name) {
  std::u16string units(name.length, u'\0');
  const unsigned char* at = block + name.offset;
  for (std::size_t i = 0; i < name.length; ++i, at += 2) {
    units[i] = static_cast<char16_t>(at[0] | at[1] << 8);
  }
  return units;
}

}  // namespace drop_list
