// The position line as the tag list and its map command use it: the row it takes, the numbers it
// gives, and the address those numbers make.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "exif/gps_position.h"
#include "fixture/camera_exif.h"
#include "tests/native/exif_test_util.h"
#include "viewer_rules/map_link.h"
#include "viewer_rules/position_row.h"

namespace {

TEST(MapLink, TakesOnlyWhatThePositionLineWrites) {
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {
      {"35.658667, 139.745417", true},
      {"-33.856784, -151.215297", true},
      {"0.000000, 0.000000", true},
      {"-0.000000, -0.000000", true},  // a south or west rounding to zero keeps its sign
      {"90.000000, 180.000000", true},
      {"-90.000000, -180.000000", true},
      {"90.000001, 0.000000", false},
      {"0.000000, 180.000001", false},
      {"100.000000, 0.000000", false},
      {"35.65866, 139.745417", false},    // five places
      {"35.6586670, 139.745417", false},  // seven places
      {"035.658667, 139.745417", false},
      {"35.658667,139.745417", false},
      {"35.658667,  139.745417", false},
      {" 35.658667, 139.745417", false},
      {"35.658667, 139.745417 ", false},
      {"+35.658667, 139.745417", false},
      {"--35.658667, 139.745417", false},
      {"35.658667, 139.745417#map=1/0/0", false},
      {"35.658667&q=x, 139.745417", false},
      {"3.5e1, 139.745417", false},
      {".658667, 139.745417", false},
      {"35., 139.745417", false},
      {"35.658667, 139.745417, 1.000000", false},
      {"35.658667", false},
      {"", false},
      {"1234.000000, 0.000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<MapPosition> position = ParsePosition(c.text);
    ASSERT_EQ(position.has_value(), c.taken);
    if (position) {
      EXPECT_EQ(position->latitude + ", " + position->longitude, c.text);
    }
  }
}

TEST(MapLink, TheAddressHoldsThePositionAndNothingElse) {
  EXPECT_EQ(MapUrl({"-33.856784", "151.215297"}),
            "https://www.openstreetmap.org/?mlat=-33.856784&mlon=151.215297#map=17/-33.856784/151.215297");
}

// Through a real read: the camera's GPS IFD, both byte orders, every quarter of the globe.
TEST(MapLink, APhotosPositionComesFromItsPositionLine) {
  struct Case {
    std::int32_t latitude, longitude;
  };
  const Case cases[] = {
      {35658667, 139745417}, {-33856784, 151215297}, {51477928, -1481}, {-22951916, -43210487}};
  for (const fixture::ByteOrder order : {fixture::ByteOrder::kIntel, fixture::ByteOrder::kMotorola}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
      fixture::CameraShot shot;
      shot.order = order;
      shot.gps = true;
      shot.latitudeMicro = c.latitude;
      shot.longitudeMicro = c.longitude;
      const std::vector<std::string> lines = testutil::Lines(fixture::CameraExif(shot));
      const std::optional<MapPosition> position = PositionOfLines(lines);
      ASSERT_TRUE(position.has_value());
      // The numbers the line ends with, and near enough the shot's own (its seconds are rounded to
      // what a RATIONAL of the camera holds).
      const auto line = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.rfind(kPositionLabel, 0) == 0; });
      ASSERT_NE(line, lines.end());
      EXPECT_EQ(position->latitude + ", " + position->longitude, line->substr(line->rfind('\t') + 1));
      EXPECT_NEAR(std::stod(position->latitude), c.latitude / 1e6, 2e-6);
      EXPECT_NEAR(std::stod(position->longitude), c.longitude / 1e6, 2e-6);
    }
  }
  fixture::CameraShot noGps;
  EXPECT_FALSE(PositionOfLines(testutil::Lines(fixture::CameraExif(noGps))).has_value());
}

TEST(PositionRow, ThePositionLineComesRightUnderTheFileLine) {
  const std::string position = std::string(kPositionLabel) + "\t35\t35.658667, 139.745417";
  // Not the position line: the label without its TAB, or further in.
  const std::string lookalike = std::string(kPositionLabel) + "x\t\t";
  const std::string inside = std::string("x\t") + kPositionLabel + "\t";
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::size_t> order;
    std::size_t positionLine;
  };
  const Case cases[] = {
      {{}, {}, kNoPositionLine},
      {{"file", "a", "b"}, {0, 1, 2}, kNoPositionLine},
      {{"file", "a", "b", position}, {0, 3, 1, 2}, 3},
      {{"file", "a", position, "b"}, {0, 2, 1, 3}, 2},
      {{"file", position, "a"}, {0, 1, 2}, 1},
      {{position}, {0}, 0},
      {{"file", lookalike, inside}, {0, 1, 2}, kNoPositionLine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    EXPECT_EQ(PositionLineIndex(c.lines), c.positionLine);
    EXPECT_EQ(RowOrder(c.lines), c.order);
  }
}

}  // namespace
