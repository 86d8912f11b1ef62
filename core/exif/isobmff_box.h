// The boxes of an ISO base media file (HEIF, AVIF, CR3) as locators walk them: one level at a time,
// each box's extent checked against its parent before anything inside it is read.
#pragma once

#include <cstdint>

#include "exif/byte_source.h"
#include "exif/locator_note.h"
#include "exif/source_reads.h"

namespace isobmff {

using source_reads::FourCc;

struct Box {
  std::uint32_t type = 0;
  std::uint64_t start = 0;
  std::uint64_t body = 0;  // past the size, the type, a 64-bit size and a uuid box's 16-byte type
  std::uint64_t end = 0;   // one past the last byte
  std::uint8_t uuid[16] = {};
};

// The most boxes one locate looks at, on every level together. A HEIF photo has a few dozen, one per
// item in its iinf (a 48-megapixel phone photo in 512-pixel tiles: some 200 items); a file of millions
// of tiny boxes stops here instead of costing a fetch each.
constexpr std::uint32_t kMaxBoxes = 8192;

class BoxCursor {
 public:
  // The boxes one after another in [from, to): a parent's body, or the file (to = its size).
  // `budget` is the locate's count of boxes still to be looked at.
  BoxCursor(ByteSource& source, std::uint64_t from, std::uint64_t to, std::uint32_t& budget)
      : source_(source), at_(from), to_(to), budget_(budget) {}

  // The next box; false at the end of the range (fault() kNone) or at a fault. Fewer than 8 bytes
  // left after the last box are padding, not a box.
  bool Next(Box& box);
  // Moves to the first box of `type` from here on.
  bool Find(std::uint32_t type, Box& box);

  LocatorFault fault() const { return fault_; }

 private:
  bool Fail(LocatorFault fault) {
    fault_ = fault;
    return false;
  }

  ByteSource& source_;
  std::uint64_t at_;
  std::uint64_t to_;
  std::uint32_t& budget_;
  LocatorFault fault_ = LocatorFault::kNone;
};

// The version byte of a full box (ISO 14496-12 FullBox), whose body then goes on past 4 bytes of
// version and flags; false when the box cannot hold them.
bool FullBoxVersion(ByteSource& source, const Box& box, unsigned& version);

}  // namespace isobmff
