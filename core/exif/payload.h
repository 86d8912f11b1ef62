// Bytes of an EXIF block's TIFF data as a bounded view: every read through an offset from the file is
// checked against the view's ends first, and numbers come in the data's own byte order. Offsets count
// from the block's first byte; a view of a stretch further on (a raw file's values tens of megabytes
// in) says where its first byte is in the block, its origin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

class Payload {
 public:
  Payload() = default;
  Payload(const std::uint8_t* data, std::size_t size, bool littleEndian, std::uint64_t origin = 0)
      : data_(data), size_(size), origin_(origin), littleEndian_(littleEndian) {}

  std::size_t size() const { return size_; }
  std::uint64_t origin() const { return origin_; }
  bool littleEndian() const { return littleEndian_; }
  // Offsets come from the file and reach 4 GiB even on 32-bit Windows: compare in 64 bits.
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset >= origin_ && offset - origin_ <= size_ && length <= size_ - (offset - origin_);
  }
  // How many bytes the view holds from `offset` on (Holds(offset, 0) first).
  std::size_t From(std::uint64_t offset) const { return static_cast<std::size_t>(size_ - (offset - origin_)); }

  // The readers below take offsets that Holds has accepted.
  const std::uint8_t* At(std::uint64_t offset) const { return data_ + (offset - origin_); }
  std::uint16_t Get16(std::uint64_t offset) const {
    const std::uint8_t* p = At(offset);
    return littleEndian_ ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                         : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
  }
  std::uint32_t Get32(std::uint64_t offset) const {
    const std::uint8_t* p = At(offset);
    return littleEndian_
               ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0])
               : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]);
  }

  struct Fraction {
    std::int64_t numerator;
    std::int64_t denominator;
  };
  // The RATIONAL (or, signed, the SRATIONAL) at `offset`, widened so that either kind fits; nothing
  // when its 8 bytes are not all inside.
  std::optional<Fraction> FractionAt(std::uint64_t offset, bool isSigned) const {
    if (!Holds(offset, 8)) return std::nullopt;
    const std::uint32_t numerator = Get32(offset);
    const std::uint32_t denominator = Get32(offset + 4);
    if (isSigned) {
      return Fraction{static_cast<std::int32_t>(numerator), static_cast<std::int32_t>(denominator)};
    }
    return Fraction{numerator, denominator};
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t origin_ = 0;
  bool littleEndian_ = false;
};
