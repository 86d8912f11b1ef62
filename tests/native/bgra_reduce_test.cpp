// Whole BGRA rows reduced by a factor and laid on a background, into bottom-up BGR rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/bgra_reduce.h"
#include "picture/jpeg_decode.h"
#include "picture/orientation.h"

namespace {

struct Bgra {
  std::uint8_t b, g, r, a;
};

// Pixel memory whose untouched bytes stay 0xEE, with the size the reducer asked for.
struct Reduced : picture::PixelTarget {
  std::uint8_t* Allocate(int w, int h, std::size_t s) override {
    width = w, height = h, stride = s;
    pixels.assign(stride * static_cast<std::size_t>(height), 0xEE);
    return pixels.data();
  }
  int width = 0, height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> pixels;
  // Blue, green, red of (x, y) counted from the top-left.
  const std::uint8_t* At(int x, int y) const {
    return pixels.data() + stride * static_cast<std::size_t>(height - 1 - y) +
           3 * static_cast<std::size_t>(x);
  }
};

// The picture (rows top down) reduced and turned, handed over `band` rows at a time.
Reduced Reduce(const std::vector<std::vector<Bgra>>& rows, int factor, std::uint32_t background, int band,
               picture::Orientation orientation = picture::Orientation::kNormal) {
  const int width = static_cast<int>(rows[0].size());
  const int height = static_cast<int>(rows.size());
  Reduced out;
  picture::TurnedTarget turned(out, orientation);
  EXPECT_TRUE(turned.Allocate({(width + factor - 1) / factor, (height + factor - 1) / factor}));
  picture::BgraReducer reducer(width, height, factor, background, turned);
  std::vector<std::uint8_t> bytes;
  for (const auto& row : rows) {
    for (const Bgra& pixel : row) bytes.insert(bytes.end(), {pixel.b, pixel.g, pixel.r, pixel.a});
  }
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);
  for (int y = 0; y < height; y += band) {
    reducer.Take(bytes.data() + rowBytes * static_cast<std::size_t>(y), rowBytes, std::min(band, height - y));
  }
  EXPECT_EQ(reducer.RowsTaken(), height);
  return out;
}

void ExpectBgr(const std::uint8_t* bgr, int blue, int green, int red) {
  EXPECT_EQ(bgr[0], blue);
  EXPECT_EQ(bgr[1], green);
  EXPECT_EQ(bgr[2], red);
}

TEST(BgraReducer, AtFactorOneEveryPixelIsKeptAndTheTopRowGoesLast) {
  const std::vector<std::vector<Bgra>> rows = {
      {{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}},
      {{10, 11, 12, 255}, {13, 14, 15, 255}, {16, 17, 18, 255}},
  };
  for (int band : {1, 2, 5}) {
    SCOPED_TRACE(band);
    const Reduced out = Reduce(rows, 1, 0xFFFFFF, band);
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    EXPECT_EQ(out.stride, 12u);
    ExpectBgr(out.pixels.data(), 10, 11, 12);  // memory starts with the bottom row
    ExpectBgr(out.At(2, 0), 7, 8, 9);
    ExpectBgr(out.At(1, 1), 13, 14, 15);
  }
}

TEST(BgraReducer, AlphaLaysThePixelOnTheBackground) {
  struct Case {
    std::uint8_t alpha;
    std::uint32_t background;
    int blue, green, red;
  };
  // The pixel: blue 0, green 100, red 200.
  const Case cases[] = {
      {255, 0x102030, 0, 100, 200},     // opaque: the pixel
      {0, 0x102030, 0x30, 0x20, 0x10},  // transparent: the background, 0x00RRGGBB
      {128, 0xFFFFFF, 127, 177, 227},   // half: (c * 128 + 255 * 127) / 255, rounded
      {51, 0x000000, 0, 20, 40},        // a fifth on black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.alpha} << " on " << std::hex << c.background);
    const Reduced out = Reduce({{{0, 100, 200, c.alpha}}}, 1, c.background, 1);
    ExpectBgr(out.pixels.data(), c.blue, c.green, c.red);
  }
}

// A 5 x 3 picture by 2: 3 x 2 blocks, those of the last column one pixel wide and of the last row one
// row high, each the average of its own pixels only.
TEST(BgraReducer, BlocksAverageTheirOwnPixelsUpToTheEdges) {
  std::vector<std::vector<Bgra>> rows(3, std::vector<Bgra>(5));
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      rows[y][x] = {static_cast<std::uint8_t>(10 * x + y), static_cast<std::uint8_t>(x == 4 ? 200 : 0),
                    static_cast<std::uint8_t>(y == 2 ? 150 : 50), 255};
    }
  }
  for (int band : {1, 2, 3}) {
    SCOPED_TRACE(band);
    const Reduced out = Reduce(rows, 2, 0x000000, band);
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    ExpectBgr(out.At(0, 0), 6, 0, 50);      // (0 + 10 + 1 + 11) / 4 = 5.5, rounded up
    ExpectBgr(out.At(1, 0), 26, 0, 50);     // (20 + 30 + 21 + 31) / 4 = 25.5
    ExpectBgr(out.At(2, 0), 41, 200, 50);   // (40 + 41) / 2 = 40.5: one column, not diluted
    ExpectBgr(out.At(0, 1), 7, 0, 150);     // (2 + 12) / 2: one row
    ExpectBgr(out.At(2, 1), 42, 200, 150);  // one pixel
  }
}

// Weighted by alpha: a transparent pixel's colour counts for nothing, the background fills its share.
TEST(BgraReducer, ABlockWeighsItsPixelsByTheirAlpha) {
  const Reduced out = Reduce({{{0, 0, 255, 255}, {255, 0, 0, 0}}}, 2, 0xFFFFFF, 1);
  ASSERT_EQ(out.width, 1);
  ExpectBgr(out.pixels.data(), 128, 128, 255);
}

// The reduction of a whole photo by 8: output size as the JPEG decoder rounds it.
TEST(BgraReducer, TheOutputHasTheSizeJpegReductionsHave) {
  const int width = 161, height = 121;
  const std::vector<std::vector<Bgra>> rows(height, std::vector<Bgra>(width, Bgra{9, 99, 199, 255}));
  for (int factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    const Reduced out = Reduce(rows, factor, 0, 7);
    const picture::PixelSize expected = picture::ReducedSize(width, height, factor);
    EXPECT_EQ(out.width, expected.width);
    EXPECT_EQ(out.height, expected.height);
    ExpectBgr(out.At(out.width - 1, out.height - 1), 9, 99, 199);
    ExpectBgr(out.At(0, 0), 9, 99, 199);
  }
}

// Every orientation lands each reduced pixel where the turned picture has it, with nothing left
// unwritten: pictures taller than the band of rows turned over at once, reduced or not, handed over in
// bands that do and do not divide the reduction's blocks.
TEST(BgraReducer, TheReducedPictureLandsTurnedAsTheOrientationSays) {
  const picture::Orientation all[] = {
      picture::Orientation::kNormal,    picture::Orientation::kMirrorH, picture::Orientation::kTurn180,
      picture::Orientation::kMirrorV,   picture::Orientation::kTranspose, picture::Orientation::kTurn90,
      picture::Orientation::kTransverse, picture::Orientation::kTurn270};
  struct Case {
    int width, height, factor, band;
  };
  const Case cases[] = {{7, 40, 1, 3}, {41, 5, 1, 64}, {23, 70, 2, 5}, {9, 150, 4, 64}, {66, 35, 8, 8}};
  for (const Case& c : cases) {
    std::vector<std::vector<Bgra>> rows(c.height, std::vector<Bgra>(c.width));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        rows[y][x] = {static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x ^ y),
                      static_cast<std::uint8_t>(255 - (x + y) % 7 * 30)};
      }
    }
    const Reduced stored = Reduce(rows, c.factor, 0x405060, c.band);
    for (picture::Orientation o : all) {
      SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " by " << c.factor << ", orientation "
                                      << static_cast<int>(o));
      const Reduced turned = Reduce(rows, c.factor, 0x405060, c.band, o);
      const picture::PixelSize size = picture::TurnedSize({stored.width, stored.height}, o);
      ASSERT_EQ(turned.width, size.width);
      ASSERT_EQ(turned.height, size.height);
      for (int y = 0; y < stored.height; ++y) {
        for (int x = 0; x < stored.width; ++x) {
          const picture::PixelPoint at = picture::TurnedPoint({x, y}, {stored.width, stored.height}, o);
          const std::uint8_t* want = stored.At(x, y);
          const std::uint8_t* got = turned.At(at.x, at.y);
          ASSERT_TRUE(want[0] == got[0] && want[1] == got[1] && want[2] == got[2])
              << "stored (" << x << ", " << y << ") at (" << at.x << ", " << at.y << ")";
        }
      }
    }
  }
}

}  // namespace
