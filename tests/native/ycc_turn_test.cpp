// The conversion on the way into place against the library's own conversion of the same planes
// (TurboJPEG's, with the plain upsampling the decoder asks for): every pair of chroma values, under
// luma that takes each channel to both of its ends, in each chroma layout, for rows turned into
// columns both ways and for mirrored rows, at sizes where the last chroma sample of a row or column
// covers one pixel.
#include "picture/ycc_turn.h"

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fixture/bgr_target.h"
#include "picture/orientation.h"

namespace {

using picture::Orientation;
using picture::PixelSize;

// A plane of `width` x `height` samples, each row readable well past its end as the decoder's are,
// and rows to spare below, which TurboJPEG reads to fill its last row of blocks.
struct Plane {
  Plane(int w, int h)
      : width(w), height(h), pitch(static_cast<std::size_t>(w) + 64), bytes(pitch * (h + 16)) {}
  std::uint8_t* Row(int y) { return &bytes[pitch * static_cast<std::size_t>(y)]; }
  int width, height;
  std::size_t pitch;
  std::vector<std::uint8_t> bytes;
};

TEST(YccTurn, EveryChromaPairLandsAsTheLibraryConvertsIt) {
  if (!picture::YccTurnsUsed()) GTEST_SKIP() << "no AVX2 here: the library converts every photo";
  struct Layout {
    int across, down, subsampling;
  };
  const Layout layouts[] = {{1, 1, TJSAMP_444}, {2, 2, TJSAMP_420}, {2, 1, TJSAMP_422}, {1, 2, TJSAMP_440}};
  tjhandle library = tjInitDecompress();
  ASSERT_NE(library, nullptr);
  for (const Layout& layout : layouts) {
    // 256 x 256 chroma samples: Cb counts along a row, Cr down a column.
    const int width = 256 * layout.across - (layout.across - 1);
    const int height = 256 * layout.down - (layout.down - 1);
    Plane luma(width, height), cb(256, 256), cr(256, 256);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Dark and bright stretches where the chroma pushes a channel past its ends.
        const int band = (x / 7 + y / 5) % 4;
        luma.Row(y)[x] = static_cast<std::uint8_t>(band == 0   ? 0
                                                   : band == 1 ? 255
                                                               : (x * 37 + y * 101) & 255);
      }
    }
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        cb.Row(y)[x] = static_cast<std::uint8_t>(x);
        cr.Row(y)[x] = static_cast<std::uint8_t>(y);
      }
    }
    const unsigned char* planes[3] = {luma.Row(0), cb.Row(0), cr.Row(0)};
    const int strides[3] = {static_cast<int>(luma.pitch), static_cast<int>(cb.pitch),
                            static_cast<int>(cr.pitch)};
    std::vector<std::uint8_t> expected(3 * static_cast<std::size_t>(width) * height);
    ASSERT_EQ(tjDecodeYUVPlanes(library, planes, strides, layout.subsampling, expected.data(), width,
                                3 * width, height, TJPF_BGR, TJFLAG_FASTUPSAMPLE),
              0)
        << tjGetErrorStr2(library);

    for (const Orientation o :
         {Orientation::kTranspose, Orientation::kTurn90, Orientation::kMirrorH, Orientation::kTurn180}) {
      SCOPED_TRACE(testing::Message()
                   << "chroma " << layout.across << " x " << layout.down << ", orientation " << int(o));
      fixture::BgrTarget target;
      picture::TurnedTarget turned(target, o);
      ASSERT_TRUE(turned.Allocate({width, height}));
      std::vector<std::uint8_t> scratch(picture::YccMirrorBytes(width));
      for (int first = 0; first < height; first += picture::kMaxYccBandRows) {
        const int count =
            height - first < picture::kMaxYccBandRows ? height - first : picture::kMaxYccBandRows;
        std::vector<const std::uint8_t*> lumaRows, cbRows, crRows;
        for (int i = 0; i < count; ++i) lumaRows.push_back(luma.Row(first + i));
        for (int i = 0; i < (count - 1) / layout.down + 1; ++i) {
          cbRows.push_back(cb.Row(first / layout.down + i));
          crRows.push_back(cr.Row(first / layout.down + i));
        }
        turned.PutYccRows(first, picture::YccBand{lumaRows.data(), cbRows.data(), crRows.data(),
                                                  layout.across, layout.down, width, count, scratch.data()});
      }
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const picture::PixelPoint at = picture::TurnedPoint({x, y}, {width, height}, o);
          const std::uint8_t* want = &expected[3 * (static_cast<std::size_t>(y) * width + x)];
          const std::uint8_t* got = target.At(at.x, at.y);
          ASSERT_TRUE(std::memcmp(want, got, 3) == 0)
              << "at " << x << ", " << y << " (Y " << int(luma.Row(y)[x]) << ", Cb " << x / layout.across
              << ", Cr " << y / layout.down << "): " << int(got[0]) << " " << int(got[1]) << " "
              << int(got[2]) << " for " << int(want[0]) << " " << int(want[1]) << " " << int(want[2]);
        }
      }
    }
  }
  tjDestroy(library);
}

}  // namespace
