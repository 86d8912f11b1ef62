/*
 * Checks the arithmetic that places a picture inside an area and picks how far to shrink a photo
 * while decoding. Both tests walk tables of worked numbers, so a change in rounding or in a tie
 * shows up under the name or sizes of its row.
 */
#include "picture/fit_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(FitRule, WorkedPlacements) {
  struct Case {
    const char* name;
    int areaWidth, areaHeight, pictureWidth, pictureHeight;
    bool byHeight;
    int x, y, width, height, margin;
  };
  // Sizes and margins round down. For the small frame the height binds: 61 * 160 / 120 gives 81
  // wide, and (97 - 81) / 2 leaves 8 at the side. byHeight tells which axis the margin belongs to.
  const Case cases[] = {
      {"wide frame", 640, 400, 384, 288, true, 53, 0, 533, 400, 53},
      {"tall frame", 400, 500, 400, 300, false, 0, 100, 400, 300, 100},
      {"equal ratios scale by width", 400, 300, 384, 288, false, 0, 0, 400, 300, 0},
      {"small frame", 97, 61, 160, 120, true, 8, 0, 81, 61, 8},
      {"preview, landscape thumbnail", 172, 140, 160, 120, false, 0, 5, 172, 129, 5},
      {"preview, portrait thumbnail", 172, 140, 120, 160, true, 33, 0, 105, 140, 33},
      {"one pixel picture", 10, 10, 1, 1, false, 0, 0, 10, 10, 0},
      {"area thinner than the picture", 3, 200, 160, 120, false, 0, 99, 3, 2, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const picture::Fit fit = picture::FitInto(c.areaWidth, c.areaHeight, c.pictureWidth, c.pictureHeight);
    EXPECT_EQ(fit.byHeight, c.byHeight);
    EXPECT_EQ(fit.x, c.x);
    EXPECT_EQ(fit.y, c.y);
    EXPECT_EQ(fit.width, c.width);
    EXPECT_EQ(fit.height, c.height);
    EXPECT_EQ(fit.margin, c.margin);
  }
}

TEST(FitRule, ReductionIsTheWholeTimesThePhotoIsWiderWithinOneToEight) {
  struct Case {
    int imageWidth, areaWidth, expected;
  };
  const Case cases[] = {{4000, 640, 6}, {6000, 640, 8},  {500, 640, 1},  {0, 640, 1},
                        {640, 640, 1},  {1279, 640, 1},  {1280, 640, 2}, {5119, 640, 7},
                        {5120, 640, 8}, {-6400, 640, 1}, {2048, 1, 8},   {1, 1, 1}};
  // The quotient is cut, then held within 1 to 8: 5119 / 640 gives 7, while -6400 / 640 is raised
  // to 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.imageWidth << " in " << c.areaWidth);
    EXPECT_EQ(picture::ReductionForWidth(c.imageWidth, c.areaWidth), c.expected);
  }
  // An area with no width: no division, and still a request the decoder takes.
  for (int width : {0, 1, 4000}) {
    for (int area : {0, -5}) EXPECT_EQ(picture::ReductionForWidth(width, area), 8);
  }
}

}  // namespace
