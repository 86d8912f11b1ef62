// A picture written whole as stored, then turned upright into the target: every orientation, with
// a stride that pads the rows, against where the orientation puts each stored pixel.
#include "picture/turn_after.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixture/bgr_target.h"
#include "picture/orientation.h"

namespace {

using picture::Orientation;

// What a decoder writes at stored (x, y): distinct for every pixel of a picture below 256 x 256.
void StoredColour(int x, int y, std::uint8_t* bgr) {
  bgr[0] = static_cast<std::uint8_t>(x);
  bgr[1] = static_cast<std::uint8_t>(y);
  bgr[2] = static_cast<std::uint8_t>(x * 7 + y * 13);
}

TEST(TurnAfterDecode, EveryOrientationLandsEachStoredPixelWhereItStandsUpright) {
  const Orientation all[] = {Orientation::kNormal,    Orientation::kMirrorH, Orientation::kTurn180,
                             Orientation::kMirrorV,   Orientation::kTranspose, Orientation::kTurn90,
                             Orientation::kTransverse, Orientation::kTurn270};
  // Wider and taller than a band of rows turned over at once, odd sides (a middle row and column that
  // stay), and a single row.
  const picture::PixelSize sizes[] = {{37, 21}, {5, 40}, {1, 1}, {9, 1}};
  for (const picture::PixelSize size : sizes) {
    for (const Orientation o : all) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", orientation " << int(o));
      fixture::BgrTarget target;
      picture::TurnAfterDecode turned(target, o);
      const std::size_t stride = picture::StrideOf(size.width);
      std::uint8_t* const stored = turned.Allocate(size.width, size.height, stride);
      ASSERT_NE(stored, nullptr);
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          StoredColour(x, y, stored + stride * static_cast<std::size_t>(size.height - 1 - y) + 3 * x);
        }
      }
      ASSERT_TRUE(turned.Finish());
      const picture::PixelSize upright = picture::TurnedSize(size, o);
      ASSERT_EQ(target.calls, 1);
      ASSERT_EQ(target.width, upright.width);
      ASSERT_EQ(target.height, upright.height);
      for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
          const picture::PixelPoint at = picture::TurnedPoint({x, y}, size, o);
          const std::uint8_t* got =
              &target.pixels[target.stride * static_cast<std::size_t>(upright.height - 1 - at.y) + 3 * at.x];
          std::uint8_t want[3];
          StoredColour(x, y, want);
          ASSERT_TRUE(got[0] == want[0] && got[1] == want[1] && got[2] == want[2])
              << "stored (" << x << ", " << y << ") at (" << at.x << ", " << at.y << ")";
        }
      }
    }
  }
}

// A target that gives up is a failed decode, before or after the decoder ran.
TEST(TurnAfterDecode, ATargetThatGivesUpFailsTheDecode) {
  struct Refusing : picture::PixelTarget {
    std::uint8_t* Allocate(int, int, std::size_t) override { return nullptr; }
  } refusing;
  for (const Orientation o : {Orientation::kTurn180, Orientation::kTurn90}) {
    picture::TurnAfterDecode turned(refusing, o);
    std::uint8_t* const stored = turned.Allocate(4, 3, picture::StrideOf(4));
    EXPECT_EQ(stored == nullptr, o == Orientation::kTurn180) << "the quarter turn decodes into its own copy";
    EXPECT_FALSE(turned.Finish());
  }
}

}  // namespace
