// The boxes of an ISO base media file (HEIF, AVIF, CR3) as locators walk them: one level at a time,
// each box's extent checked against its parent before anything inside it is read.
#pragma once

#include <algorithm>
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
// of tiny boxes stops here instead of costing a read each.
constexpr std::uint32_t kMaxBoxes = 8192;

// The longest box header: size, type, 64-bit size and a uuid box's type.
constexpr std::uint64_t kLongestHeader = 32;

class BoxCursor {
 public:
  // The boxes one after another in a parent's body [from, to), each header read with the rest of
  // the body when it is not held: the locators read on in it. `budget` is the locate's count of
  // boxes still to be looked at.
  BoxCursor(source_reads::HeaderReader& reads, std::uint64_t from, std::uint64_t to, std::uint32_t& budget)
      : reads_(reads), at_(from), to_(to), budget_(budget) {}

  // The boxes of the whole file, each header read alone: what follows a top-level box's header is
  // mostly picture data, which no locator reads.
  static BoxCursor TopLevel(source_reads::HeaderReader& reads, std::uint32_t& budget) {
    BoxCursor cursor(reads, 0, reads.Size(), budget);
    cursor.headerAlone_ = true;
    return cursor;
  }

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

  // Where a header read that finds its bytes not held asks the source to lend up to.
  std::uint64_t AheadOfHeader() const { return headerAlone_ ? std::min(to_, at_ + kLongestHeader) : to_; }

  source_reads::HeaderReader& reads_;
  std::uint64_t at_;
  std::uint64_t to_;
  bool headerAlone_ = false;
  std::uint32_t& budget_;
  LocatorFault fault_ = LocatorFault::kNone;
};

// The version byte of a full box (ISO 14496-12 FullBox), whose body then goes on past 4 bytes of
// version and flags; false when the box cannot hold them.
bool FullBoxVersion(source_reads::HeaderReader& reads, const Box& box, unsigned& version);

}  // namespace isobmff
