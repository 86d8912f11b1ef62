// The TIFF data of one EXIF segment as a bounded view: every read through an offset from the file
// is checked against the end first, and numbers come in the data's own byte order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

// The head of a file read as far as it is asked for, for a reader that needs only some of it; its
// bytes stay where they are as more arrive.
class HeadSource {
 public:
  virtual const std::uint8_t* data() const = 0;
  // The bytes that have arrived.
  virtual std::size_t length() const = 0;
  // The file's length, as far as is known.
  virtual std::uint64_t fileSize() const = 0;
  // Reads on until `size` bytes have arrived: fewer at the file's end, or when reading fails.
  virtual void ReadUpTo(std::size_t size) = 0;

 protected:
  ~HeadSource() = default;
};

class Payload {
 public:
  Payload() = default;
  // The byte order is "II" little-endian; anything else is read as big-endian.
  Payload(const std::uint8_t* data, std::size_t size) : Payload(data, size, size, nullptr, 0) {}
  // A payload of `size` bytes at byte `base` of `source`'s file, of which the first `available` are
  // at `data`: the rest is read as a check asks for it.
  Payload(const std::uint8_t* data, std::size_t available, std::size_t size, HeadSource* source,
          std::size_t base)
      : data_(data), available_(available), size_(size), source_(source), base_(base) {
    littleEndian_ = size >= 2 && Arrive(2) && data[0] == 'I' && data[1] == 'I';
  }

  std::size_t size() const { return size_; }
  // Offsets come from the file and reach 4 GiB even on 32-bit Windows: compare in 64 bits.
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    if (offset <= available_ && length <= available_ - offset) return true;
    return offset <= size_ && length <= size_ - offset && Arrive(offset + length);
  }
  // The bytes from `offset` on that have arrived, at most `length` of them (Holds(offset, 1) first).
  std::size_t Arrived(std::uint64_t offset, std::uint64_t length) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(length, available_ - offset));
  }
  // Has the bytes up to `end` arrive, as far as the payload and the file go; whether they did.
  bool Arrive(std::uint64_t end) const {
    if (end > size_) end = size_;
    if (end > available_ && source_) {
      source_->ReadUpTo(base_ + static_cast<std::size_t>(end));
      const std::size_t arrived = source_->length() - base_;
      available_ = arrived < size_ ? arrived : size_;
    }
    return end <= available_;
  }

  // The readers below take offsets that Holds has accepted.
  const std::uint8_t* At(std::uint64_t offset) const { return data_ + offset; }
  std::uint16_t Get16(std::uint64_t offset) const {
    const std::uint8_t* p = data_ + offset;
    return littleEndian_ ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                         : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
  }
  std::uint32_t Get32(std::uint64_t offset) const {
    const std::uint8_t* p = data_ + offset;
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
  // Grown by the checks, which are const to their callers: to them the payload is all there.
  mutable std::size_t available_ = 0;
  std::size_t size_ = 0;
  HeadSource* source_ = nullptr;
  std::size_t base_ = 0;
  bool littleEndian_ = false;
};
