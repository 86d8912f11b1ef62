// Output memory for the decode benchmarks: allocated and touched once, before anything is timed, and
// handed to every decode, so that no side pays for first-touch page faults or the allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "picture/pixel_target.h"

namespace bench {

// Zeroed, so its pages are touched.
inline std::unique_ptr<std::uint8_t[]> TouchedBuffer(std::size_t size) {
  return std::make_unique<std::uint8_t[]>(size);
}

// The caller's buffer, handed out on every decode; the decode gives up if it is too small.
class BufferTarget final : public picture::PixelTarget {
 public:
  BufferTarget(std::uint8_t* memory, std::size_t size) : memory_(memory), size_(size) {}
  std::uint8_t* Allocate(int, int height, std::size_t stride) override {
    return stride * static_cast<std::size_t>(height) <= size_ ? memory_ : nullptr;
  }

 private:
  std::uint8_t* memory_;
  std::size_t size_;
};

// A touched buffer and its target, for a picture of at most `size` bytes.
struct OutputBuffer {
  explicit OutputBuffer(std::size_t size) : memory(TouchedBuffer(size)), target(memory.get(), size) {}
  std::unique_ptr<std::uint8_t[]> memory;
  BufferTarget target;
};

}  // namespace bench
