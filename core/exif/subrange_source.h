// A stretch of another source seen as a file of its own: a file embedded in a container (the JPEG
// preview of a RAF) read by the locator written for such files alone. Offsets count from the
// stretch's first byte, and nothing past its end is asked of the outer source or lent.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "exif/byte_source.h"

class SubrangeSource final : public ByteSource {
 public:
  SubrangeSource(ByteSource& outer, std::uint64_t start, std::uint64_t length)
      : outer_(outer), start_(start), length_(length) {}

  // The stretch as far as the outer file holds it: that file may turn out shorter as it is read.
  std::uint64_t Size() const override {
    const std::uint64_t outer = outer_.Size();
    return start_ >= outer ? 0 : std::min(length_, outer - start_);
  }

  LentBytes Fetch(std::uint64_t offset, std::size_t length) override {
    const std::uint64_t size = Size();
    if (offset >= size) return {};
    const std::uint64_t room = size - offset;
    LentBytes lent =
        outer_.Fetch(start_ + offset, static_cast<std::size_t>(std::min<std::uint64_t>(length, room)));
    lent.length = static_cast<std::size_t>(std::min<std::uint64_t>(lent.length, room));
    return lent;
  }

 private:
  ByteSource& outer_;
  std::uint64_t start_;
  std::uint64_t length_;
};
