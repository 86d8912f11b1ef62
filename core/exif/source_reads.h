// Numbers of a container's headers read through a byte source. Each read asks only for bytes the
// source's size says are in the file, so a locator never fetches past the end; false when the bytes
// are not there.
#pragma once

#include <algorithm>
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

// The `bytes` (0 to 8) at `at` as one unsigned number, most significant byte first.
inline std::uint64_t BigEndian(const std::uint8_t* at, unsigned bytes) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < bytes; ++i) value = value << 8 | at[i];
  return value;
}

// The `bytes` (0 to 8) at `offset` as one unsigned number, most significant byte first or last.
inline bool BigEndianAt(ByteSource& source, std::uint64_t offset, unsigned bytes, std::uint64_t& value) {
  std::uint8_t raw[8];
  if (bytes > 8 || !CopyAt(source, offset, bytes, raw)) return false;
  value = BigEndian(raw, bytes);
  return true;
}
inline bool LittleEndianAt(ByteSource& source, std::uint64_t offset, unsigned bytes, std::uint64_t& value) {
  std::uint8_t raw[8];
  if (bytes > 8 || !CopyAt(source, offset, bytes, raw)) return false;
  value = 0;
  for (unsigned i = bytes; i > 0; --i) value = value << 8 | raw[i - 1];
  return true;
}

// Reads of a container's headers from the bytes the source lent last, which mostly hold the next
// field too: a box walk reads hundreds of fields of a few bytes, and a fetch for each costs a virtual
// call and a copy even from a source that has the bytes in memory. Every fetch of the source while
// a reader is in use goes through it: the bytes it keeps are the source's only until the next fetch.
class HeaderReader {
 public:
  // The most a read asks ahead: the headers a locator reads lie together, in a few kilobytes (tens in
  // a photo of many tiles), and what is asked ahead a file source reads from disk.
  static constexpr std::size_t kMostAhead = 64 * 1024;

  explicit HeaderReader(ByteSource& source) : source_(source), size_(source.Size()) {}
  HeaderReader(const HeaderReader&) = delete;
  HeaderReader& operator=(const HeaderReader&) = delete;

  // The source's size, as the last fetch left it.
  std::uint64_t Size() const { return size_; }

  // The `length` bytes (at least 1) at `offset`, there until the next read; null when the file does
  // not hold them. Bytes not held are fetched with those up to `ahead`, where the reads that follow
  // are to end (the rest of a box), as far as kMostAhead past `offset` and never past the file.
  const std::uint8_t* At(std::uint64_t offset, std::size_t length, std::uint64_t ahead) {
    if (offset >= heldFrom_ && offset - heldFrom_ <= held_.length &&
        length <= held_.length - (offset - heldFrom_)) {
      return held_.data + (offset - heldFrom_);
    }
    if (!Inside(offset, length, size_)) return nullptr;
    std::uint64_t asked = length;
    if (ahead > offset)
      asked = std::max<std::uint64_t>(asked, std::min<std::uint64_t>(ahead - offset, kMostAhead));
    asked = std::min(asked, size_ - offset);
    held_ = source_.Fetch(offset, static_cast<std::size_t>(asked));
    heldFrom_ = offset;
    size_ = source_.Size();
    return held_.length >= length ? held_.data : nullptr;
  }

  // The `bytes` (0 to 8) at `offset` as one unsigned number, most significant byte first.
  bool BigEndianAt(std::uint64_t offset, unsigned bytes, std::uint64_t& value, std::uint64_t ahead) {
    if (bytes > 8) return false;
    if (bytes == 0) {  // a field of size 0 (iloc's), which holds nothing to fetch
      value = 0;
      return Inside(offset, 0, size_);
    }
    const std::uint8_t* at = At(offset, bytes, ahead);
    if (!at) return false;
    value = BigEndian(at, bytes);
    return true;
  }

 private:
  ByteSource& source_;
  std::uint64_t size_;
  LentBytes held_;
  std::uint64_t heldFrom_ = 0;
};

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
