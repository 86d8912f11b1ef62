// The TIFF data of an EXIF block as the walker reads it: `size` bytes at `base` in a source, all
// offsets counting from the block's first byte. The bytes are fetched from that first byte on, as far
// as a look reaches, so that what the walk never looks at (a thumbnail the listing does not show) is
// never read. A look further than a source lends at once from there (a raw file's values and IFDs lie
// anywhere in tens of megabytes) is fetched where it looks instead, so that a read still holds only
// the source's window and reads only the stretches the walk looks at.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "exif/byte_source.h"
#include "exif/payload.h"

class TiffBlock {
 public:
  TiffBlock() = default;
  // The byte order is "II" little-endian; anything else is read as big-endian.
  TiffBlock(ByteSource& source, std::uint64_t base, std::uint64_t size)
      : source_(&source), base_(base), size_(size) {
    littleEndian_ = Holds(0, 2) && fetched_.At(0)[0] == 'I' && fetched_.At(0)[1] == 'I';
    fetched_ = Payload(fetched_.At(0), fetched_.size(), littleEndian_);
  }

  std::uint64_t size() const { return size_; }

  // Whether the block holds `length` bytes at `offset`, fetched: they are then in bytes() until the
  // next call.
  bool Holds(std::uint64_t offset, std::uint64_t length) {
    if (fetched_.Holds(offset, length)) return true;
    if (offset > size_ || length > size_ - offset || !source_) return false;
    const std::uint64_t reach = offset + length;
    if (reach <= fromStartLends_) {
      const LentBytes lent = source_->Fetch(base_, static_cast<std::size_t>(reach));
      fetched_ = Payload(lent.data, static_cast<std::size_t>(std::min<std::uint64_t>(lent.length, size_)),
                         littleEndian_);
      if (fetched_.Holds(offset, length)) return true;
      // Short of the file's end, the source lends no more at once: further looks go where they look,
      // without fetching the start again first.
      if (lent.length >= size_ || base_ + lent.length >= source_->Size()) return false;
      fromStartLends_ = lent.length;
    }
    const LentBytes lent = source_->Fetch(base_ + offset, static_cast<std::size_t>(length));
    fetched_ = Payload(lent.data, static_cast<std::size_t>(std::min<std::uint64_t>(lent.length, size_ - offset)),
                       littleEndian_, offset);
    return fetched_.Holds(offset, length);
  }

  // The bytes fetched so far, from the block's first byte on.
  const Payload& bytes() const { return fetched_; }

  // How many of the `length` bytes from `offset` on are fetched already (Holds(offset, 1) first).
  std::size_t AtHand(std::uint64_t offset, std::uint64_t length) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(length, fetched_.From(offset)));
  }

  std::optional<Payload::Fraction> FractionAt(std::uint64_t offset, bool isSigned) {
    if (!Holds(offset, 8)) return std::nullopt;
    return fetched_.FractionAt(offset, isSigned);
  }

 private:
  ByteSource* source_ = nullptr;
  std::uint64_t base_ = 0;
  std::uint64_t size_ = 0;
  bool littleEndian_ = false;
  // The most a fetch from the block's first byte has been found to lend: looks beyond are fetched
  // at the spot.
  std::uint64_t fromStartLends_ = UINT64_MAX;
  Payload fetched_;
};
