// Where a decoder's pixels go: 24-bit bottom-up BGR rows, the layout of a Windows DIB section, so that
// the Win32 holder decodes straight into its bitmap and the tests can decode into a plain buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

// Bytes per row of a 24-bit DIB: three a pixel, rounded up to a multiple of four.
constexpr std::size_t StrideOf(int width) {
  return (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
}

struct PixelSize {
  int width;
  int height;
};

class PixelTarget {
 public:
  // Called once, when the output size is known. Returns the first byte of `height` rows of `stride`
  // bytes (the picture's bottom row first), or nullptr to give the decode up.
  virtual std::uint8_t* Allocate(int width, int height, std::size_t stride) = 0;

 protected:
  ~PixelTarget() = default;
};

}  // namespace picture
