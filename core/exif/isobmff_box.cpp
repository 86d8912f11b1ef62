#include "exif/isobmff_box.h"

#include <cstring>

namespace isobmff {

bool BoxCursor::Next(Box& box) {
  if (fault_ != LocatorFault::kNone || at_ >= to_ || to_ - at_ < 8) return false;
  if (budget_ == 0) return Fail(LocatorFault::kTooMany);
  --budget_;

  const std::uint64_t ahead = AheadOfHeader();
  const std::uint8_t* sizeAndType = reads_.At(at_, 8, ahead);
  if (!sizeAndType) return Fail(LocatorFault::kTruncated);
  std::uint64_t size = source_reads::BigEndian(sizeAndType, 4);
  box.type = static_cast<std::uint32_t>(source_reads::BigEndian(sizeAndType + 4, 4));
  std::uint64_t header = 8;
  if (size == 1) {
    // The 64-bit size follows the type.
    if (to_ - at_ < 16) return Fail(LocatorFault::kBadSize);
    if (!reads_.BigEndianAt(at_ + 8, 8, size, ahead)) return Fail(LocatorFault::kTruncated);
    header = 16;
  } else if (size == 0) {
    // The last box, reaching to the end of what holds it.
    size = to_ - at_;
  }
  if (box.type == FourCc("uuid")) {
    if (size < header + 16) return Fail(LocatorFault::kBadSize);
    const std::uint8_t* uuid = reads_.At(at_ + header, 16, ahead);
    if (!uuid) return Fail(LocatorFault::kTruncated);
    std::memcpy(box.uuid, uuid, 16);
    header += 16;
  }
  if (size < header) return Fail(LocatorFault::kBadSize);
  if (size > to_ - at_) {
    // A box that reaches past the file's end is a file cut short; past its parent, a wrong size.
    return Fail(to_ >= reads_.Size() ? LocatorFault::kTruncated : LocatorFault::kBadSize);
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

bool FullBoxVersion(source_reads::HeaderReader& reads, const Box& box, unsigned& version) {
  std::uint64_t value = 0;
  if (box.end - box.body < 4 || !reads.BigEndianAt(box.body, 1, value, box.end)) return false;
  version = static_cast<unsigned>(value);
  return true;
}

}  // namespace isobmff
