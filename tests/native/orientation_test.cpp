#include "picture/orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixture/jpeg_writer.h"
#include "picture/fit_rule.h"
#include "picture/jpeg_decode.h"
#include "picture/turn_rows.h"
#include "picture/ycc_turn.h"

namespace {

using picture::Orientation;
using picture::PixelSize;

// Exact-size pixel memory whose padding and untouched bytes stay 0xAB, so that a write to the wrong
// place shows, and one past the end is the sanitizers' to find.
class BufferTarget : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int w, int h, std::size_t s) override {
    width = w, height = h, stride = s;
    pixels.assign(stride * static_cast<std::size_t>(height), 0xAB);
    return pixels.data();
  }
  const std::uint8_t* At(int x, int y) const {
    return &pixels[stride * static_cast<std::size_t>(height - 1 - y) + 3 * static_cast<std::size_t>(x)];
  }
  int width = 0, height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> pixels;
};

const Orientation kAll[] = {Orientation::kNormal,     Orientation::kMirrorH,   Orientation::kTurn180,
                            Orientation::kMirrorV,    Orientation::kTranspose, Orientation::kTurn90,
                            Orientation::kTransverse, Orientation::kTurn270};

// The stored pixel that the upright picture shows at (u, v), as the EXIF Orientation defines it
// (which side of the upright picture the stored 0th row and 0th column are).
struct StoredOf {
  Orientation orientation;
  picture::PixelPoint (*at)(int u, int v, int w, int h);  // w, h: the stored size
};
const StoredOf kDefinitions[] = {
    {Orientation::kNormal,
     [](int u, int v, int, int) {
       return picture::PixelPoint{u, v};
     }},
    {Orientation::kMirrorH,
     [](int u, int v, int w, int) {
       return picture::PixelPoint{w - 1 - u, v};
     }},
    {Orientation::kTurn180,
     [](int u, int v, int w, int h) {
       return picture::PixelPoint{w - 1 - u, h - 1 - v};
     }},
    {Orientation::kMirrorV,
     [](int u, int v, int, int h) {
       return picture::PixelPoint{u, h - 1 - v};
     }},
    // 0th row the left side, 0th column the top
    {Orientation::kTranspose,
     [](int u, int v, int, int) {
       return picture::PixelPoint{v, u};
     }},
    // 0th row the right side, 0th column the top
    {Orientation::kTurn90,
     [](int u, int v, int, int h) {
       return picture::PixelPoint{v, h - 1 - u};
     }},
    // 0th row the right side, 0th column the bottom
    {Orientation::kTransverse,
     [](int u, int v, int w, int h) {
       return picture::PixelPoint{w - 1 - v, h - 1 - u};
     }},
    // 0th row the left side, 0th column the bottom
    {Orientation::kTurn270,
     [](int u, int v, int w, int) {
       return picture::PixelPoint{w - 1 - v, u};
     }},
};

// A pixel that says where it was stored.
void StoredPixel(int x, int y, std::uint8_t* bgr) {
  bgr[0] = static_cast<std::uint8_t>(x);
  bgr[1] = static_cast<std::uint8_t>(y);
  bgr[2] = 0x5A;
}

TEST(Orientation, OnlyOneToEightAreOrientations) {
  for (int value = 1; value <= 8; ++value) {
    EXPECT_EQ(static_cast<int>(picture::OrientationFromExif(value)), value);
  }
  for (int value : {0, -1, 9, 255, 0x0106, 65535}) {
    EXPECT_EQ(picture::OrientationFromExif(value), Orientation::kNormal) << value;
  }
}

// The third byte tells apart the pixels whose first two, taken modulo 256, are alike.
std::uint8_t Tag(int x, int y) {
  return static_cast<std::uint8_t>(0x5A ^ ((x >> 8) & 0xF) ^ (((y >> 8) & 0xF) << 4));
}

// The rows of a `stored` picture handed over in bands of `band` rows of `pixelBytes` a pixel (or
// straight into place, for band 0, where the rows stay whole) land each stored pixel where the
// orientation's definition puts it, and nothing anywhere else.
void ExpectRowsLand(const StoredOf& definition, PixelSize stored, int band, std::size_t pixelBytes) {
  const Orientation o = definition.orientation;
  SCOPED_TRACE(testing::Message() << "orientation " << int(o) << ", " << stored.width << " x "
                                  << stored.height << ", band " << band << ", " << pixelBytes
                                  << " bytes a pixel");
  const auto storedPixel = [](int x, int y, std::uint8_t* bgr) {
    StoredPixel(x, y, bgr);
    bgr[2] = Tag(x, y);
  };
  BufferTarget target;
  picture::TurnedTarget turned(target, o);
  ASSERT_TRUE(turned.Allocate(stored));
  const bool rowsStay = !picture::SwapsSides(o);
  const bool whole = o == Orientation::kNormal || o == Orientation::kMirrorV;
  ASSERT_EQ(turned.DirectRow(0) != nullptr, whole);
  ASSERT_EQ(target.width, rowsStay ? stored.width : stored.height);
  ASSERT_EQ(target.height, rowsStay ? stored.height : stored.width);
  if (band == 0) {
    if (!whole) return;
    for (int y = 0; y < stored.height; ++y) {
      for (int x = 0; x < stored.width; ++x) storedPixel(x, y, turned.DirectRow(y) + 3 * x);
    }
  } else {
    // Not the stride, and not a multiple of four.
    const std::size_t pitch = pixelBytes * static_cast<std::size_t>(stored.width) + 5;
    std::vector<std::uint8_t> rows;
    for (int first = 0; first < stored.height; first += band) {
      const int count = std::min(band, stored.height - first);
      rows.assign(pitch * static_cast<std::size_t>(count), 0xEE);
      for (int i = 0; i < count; ++i) {
        for (int x = 0; x < stored.width; ++x) storedPixel(x, first + i, &rows[pitch * i + pixelBytes * x]);
      }
      turned.PutRows(first, count, rows.data(), pitch, pixelBytes);
    }
  }
  for (int v = 0; v < target.height; ++v) {
    for (int u = 0; u < target.width; ++u) {
      const picture::PixelPoint from = definition.at(u, v, stored.width, stored.height);
      const std::uint8_t* px = target.At(u, v);
      ASSERT_EQ(px[0], static_cast<std::uint8_t>(from.x)) << "at " << u << ", " << v;
      ASSERT_EQ(px[1], static_cast<std::uint8_t>(from.y)) << "at " << u << ", " << v;
      ASSERT_EQ(px[2], Tag(from.x, from.y)) << "at " << u << ", " << v;
      const picture::PixelPoint back = picture::TurnedPoint(from, stored, o);
      ASSERT_EQ(back.x, u);
      ASSERT_EQ(back.y, v);
    }
    // A row's padding is not the picture's.
    for (std::size_t b = 3 * static_cast<std::size_t>(target.width); b < target.stride; ++b) {
      ASSERT_EQ(target.pixels[target.stride * static_cast<std::size_t>(v) + b], 0xAB);
    }
  }
}

// Runs `check` with the copies held to the plain ones and, where the processor has them, with the
// vector ones: a machine with SSE2 runs both, as the 32-bit build chooses between them at run time.
template <typename Check>
void WithEachCopy(const Check& check) {
  struct Release {
    ~Release() { picture::HoldToPlainCopies(false); }
  } release;
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain ? "plain copies" : "vector copies");
    picture::HoldToPlainCopies(plain);
    if (plain) ASSERT_FALSE(picture::VectorCopiesUsed());
#if defined(__x86_64__) || defined(__i386__)
    if (!plain && __builtin_cpu_supports("sse2")) ASSERT_TRUE(picture::VectorCopiesUsed());
#endif
    check();
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Every way of handing rows over, for each of the eight. The sizes take in pictures narrower and
// wider than four pixels, and bands and widths that four does not divide.
TEST(Orientation, RowsLandWhereTheDefinitionPutsThem) {
  const PixelSize sizes[] = {{1, 1}, {1, 5}, {5, 1}, {7, 3}, {40, 33}, {33, 40}, {4, 4}, {70, 37}, {8, 9}, {9, 8}};
  WithEachCopy([&] {
    for (const StoredOf& definition : kDefinitions) {
      for (const PixelSize stored : sizes) {
        for (int band : {1, 3, 4, 7, 8, 32, 0}) {
          for (std::size_t pixelBytes : {3, 4}) {
            if (band == 0 && pixelBytes == 4) continue;
            ExpectRowsLand(definition, stored, band, pixelBytes);
            if (testing::Test::HasFatalFailure()) return;
          }
        }
      }
    }
  });
}

// A camera photo's upright picture, far larger than the processor's caches, is written another way
// (whole cache lines straight to memory, the rest as usual): its pixels land as a small one's do,
// wherever a band's run of bytes begins within a cache line. A band taller than a tile's rows is
// turned a tile at a time.
TEST(Orientation, RowsOfAPictureLargerThanTheCachesLandToo) {
  WithEachCopy([] {
    for (const StoredOf& definition : kDefinitions) {
      if (!picture::SwapsSides(definition.orientation)) continue;
      for (int band : {128, 7, 301}) {
        ExpectRowsLand(definition, {2101, 1403}, band, 4);
        if (testing::Test::HasFatalFailure()) return;
      }
    }
  });
}

// The decoder's output for each of the eight, on a picture of four flat quadrants (red top-left,
// green top-right, blue bottom-left, white bottom-right), large enough that JPEG's error stays away
// from the quadrants' middles; at odd sizes, at every reduction, and from a progressive file.
TEST(Orientation, TheDecoderTurnsThePictureUpright) {
  enum Colour { kRed, kGreen, kBlue, kWhite };
  struct Case {
    Orientation orientation;
    bool swaps;
    Colour topLeft, topRight, bottomLeft, bottomRight;  // of the upright picture
  };
  const Case cases[] = {
      {Orientation::kNormal, false, kRed, kGreen, kBlue, kWhite},
      {Orientation::kMirrorH, false, kGreen, kRed, kWhite, kBlue},
      {Orientation::kTurn180, false, kWhite, kBlue, kGreen, kRed},
      {Orientation::kMirrorV, false, kBlue, kWhite, kRed, kGreen},
      {Orientation::kTranspose, true, kRed, kBlue, kGreen, kWhite},
      {Orientation::kTurn90, true, kBlue, kRed, kWhite, kGreen},
      {Orientation::kTransverse, true, kWhite, kGreen, kBlue, kRed},
      {Orientation::kTurn270, true, kGreen, kWhite, kRed, kBlue},
  };
  struct Picture {
    int width, height, n;
    bool progressive;
  };
  const Picture pictures[] = {
      {64, 48, 1, false}, {161, 121, 3, false}, {75, 41, 1, true}, {200, 130, 8, false}, {96, 64, 4, true},
  };
  const std::uint8_t bgr[][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
  for (const Picture& p : pictures) {
    fixture::JpegPicture source = fixture::Quadrants(p.width, p.height);
    source.progressive = p.progressive;
    const fixture::Bytes jpeg = fixture::EncodeJpeg(source);
    const PixelSize reduced = picture::ReducedSize(p.width, p.height, p.n);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "orientation " << int(c.orientation) << ", " << p.width << " x "
                                      << p.height << " at " << p.n << (p.progressive ? ", progressive" : ""));
      BufferTarget target;
      ASSERT_TRUE(picture::DecodeJpegMemory(jpeg.data(), jpeg.size(), p.n, target, picture::kAnyPixelCount,
                                            c.orientation));
      ASSERT_EQ(target.width, c.swaps ? reduced.height : reduced.width);
      ASSERT_EQ(target.height, c.swaps ? reduced.width : reduced.height);
      const int left = target.width / 4, right = target.width * 3 / 4;
      const int top = target.height / 4, bottom = target.height * 3 / 4;
      const struct {
        int x, y;
        Colour colour;
      } corners[] = {{left, top, c.topLeft},
                     {right, top, c.topRight},
                     {left, bottom, c.bottomLeft},
                     {right, bottom, c.bottomRight}};
      for (const auto& corner : corners) {
        const std::uint8_t* px = target.At(corner.x, corner.y);
        for (int channel = 0; channel < 3; ++channel) {
          EXPECT_NEAR(px[channel], bgr[corner.colour][channel], 12)
              << "at " << corner.x << ", " << corner.y << " channel " << channel;
        }
      }
    }
  }
}

// Turned, a photo is the one the library decodes as stored, moved: not a byte differs. A colour
// photo on its side is converted on its way into place where the processor can (the vector copies),
// by the library otherwise (the plain ones); each chroma layout the library hands over as it is
// (4:2:0, 4:2:2, 4:4:0, 4:4:4, and at reductions where it scales chroma up to luma), and one it does
// not (4:1:1). The picture's noise and saturated colours take every channel to both of its ends;
// the sizes give bands that end on an odd row and rows that end within a step, and the largest one
// is written straight to memory.
TEST(Orientation, TheTurnedDecodeIsTheStoredOneMoved) {
  struct Picture {
    int width, height, lumaH, lumaV;
    bool progressive;
    std::vector<int> reductions;
  };
  const Picture pictures[] = {
      {301, 263, 2, 2, false, {1, 2, 4, 8}}, {263, 301, 2, 1, false, {1, 2, 8}},
      {150, 97, 1, 2, false, {1, 2}},       {97, 150, 1, 1, false, {1, 4}},
      {75, 41, 2, 2, true, {1, 2}},         {33, 17, 4, 1, false, {1}},
      {1, 1, 2, 2, false, {1}},             {2101, 1403, 2, 2, false, {1}},
  };
  WithEachCopy([&] {
#if defined(__x86_64__) || defined(__i386__)
    if (picture::VectorCopiesUsed() && __builtin_cpu_supports("avx2")) ASSERT_TRUE(picture::YccTurnsUsed());
#endif
    if (!picture::VectorCopiesUsed()) ASSERT_FALSE(picture::YccTurnsUsed());
    for (const Picture& p : pictures) {
      fixture::JpegPicture source;
      source.width = p.width;
      source.height = p.height;
      source.lumaH = p.lumaH;
      source.lumaV = p.lumaV;
      source.progressive = p.progressive;
      source.quality = 85;
      source.pixel = [](int x, int y, std::uint8_t* rgb) {
        for (std::uint32_t c = 0; c < 3; ++c) {
          const std::uint32_t noise = fixture::PixelHash(x, y, c);
          // Saturated blocks here and there, noise in between.
          rgb[c] = ((x / 24 + y / 16 + static_cast<int>(c)) % 5 == 0) ? (noise & 1 ? 255 : 0)
                                                                       : static_cast<std::uint8_t>(noise);
        }
      };
      const fixture::Bytes jpeg = fixture::EncodeJpeg(source);
      for (int n : p.reductions) {
        BufferTarget stored;
        ASSERT_TRUE(picture::DecodeJpegMemory(jpeg.data(), jpeg.size(), n, stored));
        const PixelSize size{stored.width, stored.height};
        for (const Orientation o : kAll) {
          if (p.width > 1000 && !picture::SwapsSides(o)) continue;  // rows are not written another way
          SCOPED_TRACE(testing::Message() << p.width << " x " << p.height << " sampled " << p.lumaH << "x"
                                          << p.lumaV << (p.progressive ? ", progressive" : "") << " at " << n
                                          << ", orientation " << int(o));
          BufferTarget turned;
          ASSERT_TRUE(
              picture::DecodeJpegMemory(jpeg.data(), jpeg.size(), n, turned, picture::kAnyPixelCount, o));
          const PixelSize upright = picture::TurnedSize(size, o);
          ASSERT_EQ(turned.width, upright.width);
          ASSERT_EQ(turned.height, upright.height);
          for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
              const picture::PixelPoint at = picture::TurnedPoint({x, y}, size, o);
              const std::uint8_t* want = stored.At(x, y);
              const std::uint8_t* got = turned.At(at.x, at.y);
              ASSERT_TRUE(want[0] == got[0] && want[1] == got[1] && want[2] == got[2])
                  << "stored pixel " << x << ", " << y;
            }
          }
          // The rows' padding is not the picture's.
          for (int v = 0; v < turned.height; ++v) {
            for (std::size_t b = 3 * static_cast<std::size_t>(turned.width); b < turned.stride; ++b) {
              ASSERT_EQ(turned.pixels[turned.stride * static_cast<std::size_t>(v) + b], 0xAB);
            }
          }
        }
      }
    }
  });
}

// CMYK rows are converted before they are turned: an ink square in the stored top-left corner.
TEST(Orientation, ConvertedRowsAreTurnedToo) {
  fixture::JpegPicture p;
  p.width = 48;
  p.height = 32;
  p.colour = fixture::JpegColour::kCmyk;
  p.quality = 100;
  p.pixel = [](int x, int y, std::uint8_t* ink) {
    const bool corner = x < 24 && y < 16;
    ink[0] = ink[1] = ink[2] = 0;
    ink[3] = corner ? 255 : 0;  // black, or no ink at all
  };
  const fixture::Bytes jpeg = fixture::EncodeJpeg(p);
  struct Case {
    Orientation orientation;
    int darkX, darkY;  // a point inside the upright picture's dark quarter
  };
  const Case cases[] = {{Orientation::kTurn90, 24, 8},
                        {Orientation::kTurn270, 8, 40},
                        {Orientation::kMirrorH, 36, 8},
                        {Orientation::kTranspose, 8, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.orientation));
    BufferTarget target;
    ASSERT_TRUE(picture::DecodeJpegMemory(jpeg.data(), jpeg.size(), 1, target, picture::kAnyPixelCount,
                                          c.orientation));
    const bool swaps = picture::SwapsSides(c.orientation);
    ASSERT_EQ(target.width, swaps ? 32 : 48);
    EXPECT_LT(target.At(c.darkX, c.darkY)[1], 20);
    // The point mirrored across both middles lies in the white quarter.
    EXPECT_GT(target.At(target.width - 1 - c.darkX, target.height - 1 - c.darkY)[1], 235);
  }
}

// The fit rule takes the upright picture's size from the holder; the reduction is asked by the
// upright width, which for a photo on its side is its stored height.
TEST(Orientation, ReductionGoesByTheUprightWidth) {
  struct Case {
    int width, height;
    Orientation orientation;
    int areaWidth, expected;
  };
  const Case cases[] = {
      {4000, 3000, Orientation::kNormal, 640, 6},    {4000, 3000, Orientation::kTurn90, 640, 4},
      {4000, 3000, Orientation::kTurn270, 640, 4},   {4000, 3000, Orientation::kTurn180, 640, 6},
      {6000, 1000, Orientation::kTranspose, 640, 1}, {1000, 6000, Orientation::kTransverse, 640, 8},
      {0, 3000, Orientation::kMirrorH, 640, 1},      {0, 3000, Orientation::kTurn90, 640, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " orientation " << int(c.orientation));
    EXPECT_EQ(picture::ReductionForPhoto({c.width, c.height}, c.orientation, c.areaWidth), c.expected);
  }
}

}  // namespace
