// The picture headers read before a decoder that holds the whole picture is given the file: the size a
// PNG, GIF or TIFF declares and the decoder the first bytes choose; then the same bytes as BGRA rows
// through the reducer, at a width, factor and orientation the first two bytes pick.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exif/byte_source.h"
#include "exif/locate_exif.h"
#include "fuzz/require.h"
#include "picture/bgra_reduce.h"
#include "picture/jpeg_decode.h"
#include "picture/orientation.h"
#include "picture/picture_format.h"

namespace {

// Memory of exactly the size asked for, so that a write past it is the sanitizer's to find.
class ExactTarget final : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int, int height, std::size_t stride) override {
    m_pixels.resize(stride * static_cast<std::size_t>(height));
    return m_pixels.data();
  }

 private:
  std::vector<std::uint8_t> m_pixels;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source(data, size);
  if (const auto declared = picture::DeclaredSize(source)) {
    KAMVISTA_REQUIRE(declared->width > 0 && declared->height > 0);
    // Only a PNG, GIF or TIFF declares a size, and each of them goes to the system's decoder.
    const bool gif = picture::IsGif(source);
    KAMVISTA_REQUIRE(picture::DecoderFor(SniffContainer(source), gif, "a.tif") ==
                     picture::PictureDecoder::kWic);
  }

  if (size < 6) return 0;
  const int width = 1 + data[0] % 37;
  const int factor = 1 + data[1] % 8;
  const auto orientation = picture::OrientationFromExif(1 + data[1] / 8 % 8);
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
  const int height = static_cast<int>((size - 2) / rowBytes);
  if (height == 0) return 0;
  ExactTarget target;
  picture::TurnedTarget turned(target, orientation);
  turned.Allocate({(width + factor - 1) / factor, (height + factor - 1) / factor});
  picture::BgraReducer reducer(width, height, factor, 0x336699, turned);
  const int first = height / 2;
  reducer.Take(data + 2, rowBytes, first);
  reducer.Take(data + 2 + rowBytes * static_cast<std::size_t>(first), rowBytes, height - first + 3);
  KAMVISTA_REQUIRE(reducer.RowsTaken() == height);
  return 0;
}
