#include "exif/isobmff_box.h"

namespace isobmff {

bool BoxCursor::Next(Box& box) {
  if (fault_ != LocatorFault::kNone || at_ >= to_ || to_ - at_ < 8) return false;
  if (budget_ == 0) return Fail(LocatorFault::kTooMany);
  --budget_;

  std::uint64_t size = 0;
  std::uint64_t type = 0;
  if (!source_reads::BigEndianAt(source_, at_, 4, size) ||
      !source_reads::BigEndianAt(source_, at_ + 4, 4, type)) {
    return Fail(LocatorFault::kTruncated);
  }
  std::uint64_t header = 8;
  if (size == 1) {
    // The 64-bit size follows the type.
    if (to_ - at_ < 16) return Fail(LocatorFault::kBadSize);
    if (!source_reads::BigEndianAt(source_, at_ + 8, 8, size)) return Fail(LocatorFault::kTruncated);
    header = 16;
  } else if (size == 0) {
    // The last box, reaching to the end of what holds it.
    size = to_ - at_;
  }
  box.type = static_cast<std::uint32_t>(type);
  if (box.type == FourCc("uuid")) {
    if (size < header + 16) return Fail(LocatorFault::kBadSize);
    if (!source_reads::CopyAt(source_, at_ + header, 16, box.uuid)) return Fail(LocatorFault::kTruncated);
    header += 16;
  }
  if (size < header) return Fail(LocatorFault::kBadSize);
  if (size > to_ - at_) {
    // A box that reaches past the file's end is a file cut short; past its parent, a wrong size.
    return Fail(to_ >= source_.Size() ? LocatorFault::kTruncated : LocatorFault::kBadSize);
  }
  box.start = at_;
  box.body = at_ + header;
  box.end = at_ + size;
  at_ = box.end;
  return true;
}

bool BoxCursor::Find(std::uint32_t type, Box& box) {
  while (Next(box)) {
    if (box.type == type) return true;
  }
  return false;
}

bool FullBoxVersion(ByteSource& source, const Box& box, unsigned& version) {
  std::uint64_t value = 0;
  if (box.end - box.body < 4 || !source_reads::BigEndianAt(source, box.body, 1, value)) return false;
  version = static_cast<unsigned>(value);
  return true;
}

}  // namespace isobmff
