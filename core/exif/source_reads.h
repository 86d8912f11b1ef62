// Numbers of a container's headers read through a byte source. Each read asks only for bytes the
// source's size says are in the file, so a locator never fetches past the end; false when the bytes
// are not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "exif/byte_source.h"

namespace source_reads {

// Whether `length` bytes from `offset` lie inside `end`, in arithmetic that cannot wrap.
inline bool Inside(std::uint64_t offset, std::uint64_t length, std::uint64_t end) {
  return offset <= end && length <= end - offset;
}

// Copies `length` bytes at `offset` into `out`.
inline bool CopyAt(ByteSource& source, std::uint64_t offset, std::size_t length, std::uint8_t* out) {
  if (!Inside(offset, length, source.Size())) return false;
  if (length == 0) return true;  // a field of size 0 (iloc's), which holds nothing to fetch
  const LentBytes lent = source.Fetch(offset, length);
  if (lent.length < length) return false;
  std::memcpy(out, lent.data, length);
  return true;
}

// The `bytes` (0 to 8) at `offset` as one unsigned number, most significant byte first or last.
inline bool BigEndianAt(ByteSource& source, std::uint64_t offset, unsigned bytes, std::uint64_t& value) {
  std::uint8_t raw[8];
  if (bytes > 8 || !CopyAt(source, offset, bytes, raw)) return false;
  value = 0;
  for (unsigned i = 0; i < bytes; ++i) value = value << 8 | raw[i];
  return true;
}
inline bool LittleEndianAt(ByteSource& source, std::uint64_t offset, unsigned bytes, std::uint64_t& value) {
  std::uint8_t raw[8];
  if (bytes > 8 || !CopyAt(source, offset, bytes, raw)) return false;
  value = 0;
  for (unsigned i = bytes; i > 0; --i) value = value << 8 | raw[i - 1];
  return true;
}

constexpr std::uint32_t FourCc(const char (&name)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(name[0])} << 24 |
         std::uint32_t{static_cast<std::uint8_t>(name[1])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(name[2])} << 8 | static_cast<std::uint8_t>(name[3]);
}

// Whether the four bytes at `at` are a TIFF header's byte-order mark and 42: "II*\0" or "MM\0*".
inline bool IsTiffHeader(const std::uint8_t* at) {
  return (at[0] == 'I' && at[1] == 'I' && at[2] == 42 && at[3] == 0) ||
         (at[0] == 'M' && at[1] == 'M' && at[2] == 0 && at[3] == 42);
}

}  // namespace source_reads
