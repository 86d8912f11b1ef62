// The GPS and interoperability IFDs: walked from their pointers, their lines after the pointer's,
// labelled from their own sections, their values in readable forms, and the position line after the
// GPS IFD's own.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "exif/gps_position.h"
#include "exif/tiff.h"
#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "tests/native/exif_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using fixture::Entry;
using fixture::Tiff;

class GpsInBothOrders : public ::testing::TestWithParam<ByteOrder> {
 protected:
  ByteOrder order() const { return GetParam(); }

  // The lines after the GPS pointer's: IFD0 holds the pointer alone.
  std::vector<std::string> GpsLines(const std::vector<Entry>& gps) const {
    const std::vector<std::string> lines = testutil::Lines(Tiff(order()).Ifd0({fixture::GpsPointer()}).GpsIfd(gps));
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.at(1).find("GPS IFDへのポインタ："), 0u);
    return std::vector<std::string>(lines.begin() + 2, lines.end());
  }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, GpsInBothOrders, ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

Entry Text(std::uint16_t tag, const std::string& text) { return fixture::Ascii(tag, text); }
Entry Dms(std::uint16_t tag, std::vector<std::uint32_t> parts) { return fixture::Rationals(tag, std::move(parts)); }
Entry Byte(std::uint16_t tag, std::uint8_t value) { return fixture::RawBytes(tag, tiff::kByte, 1, {value, 0, 0, 0}); }

// A phone's GPS IFD, every entry in the form it is read in; the standard's meanings beside the codes.
TEST_P(GpsInBothOrders, EachEntryInItsReadableForm) {
  const std::vector<Entry> gps = {
      fixture::RawBytes(gps_tag::kVersionId, tiff::kByte, 4, {2, 3, 0, 0}),
      Text(gps_tag::kLatitudeRef, "N"),
      Dms(gps_tag::kLatitude, {35, 1, 39, 1, 3120, 100}),
      Text(gps_tag::kLongitudeRef, "E"),
      Dms(gps_tag::kLongitude, {139, 1, 44, 1, 4350, 100}),
      Byte(gps_tag::kAltitudeRef, 0),
      fixture::Rational(gps_tag::kAltitude, 4050, 100),
      Dms(gps_tag::kTimeStamp, {5, 1, 7, 1, 3350, 100}),
      Text(0x0008, "07"),
      Text(gps_tag::kStatus, "A"),
      Text(gps_tag::kMeasureMode, "3"),
      fixture::Rational(gps_tag::kDop, 25, 10),
      Text(gps_tag::kSpeedRef, "K"),
      fixture::Rational(gps_tag::kSpeed, 0, 1),
      Text(gps_tag::kTrackRef, "T"),
      fixture::Rational(gps_tag::kTrack, 3150, 100),
      Text(gps_tag::kImgDirectionRef, "M"),
      fixture::Rational(gps_tag::kImgDirection, 1234567, 10000),
      Text(0x0012, "WGS-84"),
      Text(gps_tag::kDestLatitudeRef, "S"),
      Dms(gps_tag::kDestLatitude, {33, 1, 5250, 100, 0, 1}),
      Text(gps_tag::kDestLongitudeRef, "W"),
      Dms(gps_tag::kDestLongitude, {70, 1, 40, 1, 0, 1}),
      Text(gps_tag::kDestDistanceRef, "N"),
      fixture::Rational(gps_tag::kDestDistance, 12, 1),
      Text(gps_tag::kDateStamp, "2026:12:30"),
      fixture::Short(gps_tag::kDifferential, 1),
      fixture::Rational(gps_tag::kHPositioningError, 47, 10),
  };
  const std::vector<std::string> expected = {
      "GPSタグのバージョン：      \t\t2.3.0.0",
      "緯度の南北：               \tN \t北緯",
      "緯度：                     \t\t35°39'31.2\"",
      "経度の東西：               \tE \t東経",
      "経度：                     \t\t139°44'43.5\"",
      "高度の基準：               \t0x00 \t海抜",
      "高度：                     \t\t40.5 m",
      "GPS時刻(UTC)：             \t\t05:07:33.5",
      "測位に使った衛星：         \t\t07",
      "GPS受信機の状態：          \tA \t測位中",
      "GPS測位方法：              \t3 \t3次元測位",
      "測位の精度(DOP)：          \t\t2.5",
      "速度の単位：               \tK \tkm/h",
      "速度：                     \t\t0",
      "進行方向の基準：           \tT \t真方位",
      "進行方向：                 \t\t31.5°",
      "撮影方向の基準：           \tM \t磁方位",
      "撮影方向：                 \t\t123.46°",
      "測地系：                   \t\tWGS-84",
      "目的地の緯度の南北：       \tS \t南緯",
      "目的地の緯度：             \t\t33°52.5'0\"",
      "目的地の経度の東西：       \tW \t西経",
      "目的地の経度：             \t\t70°40'0\"",
      "目的地の距離の単位：       \tN \t海里",
      "目的地までの距離：         \t\t12",
      "GPS日付(UTC)：             \t\t2026:12:30",
      "GPS補正測位：              \t0x01 \t補正あり",
      "水平測位誤差：             \t\t4.7 m",
      std::string(kPositionLabel) + "\t35°39'31.2\"N 139°44'43.5\"E\t35.658667, 139.745417",
  };
  EXPECT_EQ(GpsLines(gps), expected);
}

// The position line for every side of the world, and none where the entries are not a position:
// the entries' own lines still show.
TEST_P(GpsInBothOrders, PositionLineOnlyForAWellFormedPosition) {
  struct Case {
    const char* name;
    std::vector<Entry> gps;
    const char* position;  // the line's value and decimal position; nullptr: no position line
  };
  const auto at = [](const char* north, std::vector<std::uint32_t> latitude, const char* east,
                     std::vector<std::uint32_t> longitude) {
    return std::vector<Entry>{Text(gps_tag::kLatitudeRef, north), Dms(gps_tag::kLatitude, std::move(latitude)),
                              Text(gps_tag::kLongitudeRef, east), Dms(gps_tag::kLongitude, std::move(longitude))};
  };
  std::vector<Entry> latitudeLast = at("N", {35, 1, 0, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1});
  std::rotate(latitudeLast.begin(), latitudeLast.begin() + 2, latitudeLast.end());
  std::vector<Entry> latitudeAsShorts = at("N", {35, 1, 0, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1});
  latitudeAsShorts[1] = fixture::Shorts(gps_tag::kLatitude, {35, 0, 0});
  std::vector<Entry> refAsByte = at("N", {35, 1, 0, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1});
  refAsByte[0] = Byte(gps_tag::kLatitudeRef, 'N');
  const Case cases[] = {
      {"Tokyo, north and east", at("N", {35, 1, 39, 1, 3120, 100}, "E", {139, 1, 44, 1, 4350, 100}),
       "35°39'31.2\"N 139°44'43.5\"E\t35.658667, 139.745417"},
      {"Sydney, south and east", at("S", {33, 1, 52, 1, 780, 100}, "E", {151, 1, 12, 1, 3340, 100}),
       "33°52'7.8\"S 151°12'33.4\"E\t-33.868833, 151.209278"},
      {"Rio, south and west", at("S", {22, 1, 54, 1, 30, 1}, "W", {43, 1, 11, 1, 47, 1}),
       "22°54'30\"S 43°11'47\"W\t-22.908333, -43.196389"},
      {"New York, north and west, minutes with decimals as phones write them",
       at("N", {40, 1, 4277, 100, 0, 1}, "W", {73, 1, 5998, 100, 0, 1}),
       "40°42.77'0\"N 73°59.98'0\"W\t40.712833, -73.999667"},
      {"the equator and the meridian", at("S", {0, 1, 0, 1, 0, 1}, "W", {0, 1, 0, 1, 0, 1}),
       "0°0'0\"S 0°0'0\"W\t0.000000, 0.000000"},
      {"the date line, east", at("N", {0, 1, 0, 1, 0, 1}, "E", {180, 1, 0, 1, 0, 1}),
       "0°0'0\"N 180°0'0\"E\t0.000000, 180.000000"},
      {"the date line, west", at("S", {16, 1, 0, 1, 0, 1}, "W", {180, 1, 0, 1, 0, 1}),
       "16°0'0\"S 180°0'0\"W\t-16.000000, -180.000000"},
      {"the north pole", at("N", {90, 1, 0, 1, 0, 1}, "E", {0, 1, 0, 1, 0, 1}),
       "90°0'0\"N 0°0'0\"E\t90.000000, 0.000000"},
      {"the longitude before the latitude", latitudeLast, "35°0'0\"N 139°0'0\"E\t35.000000, 139.000000"},
      {"no longitude", {Text(gps_tag::kLatitudeRef, "N"), Dms(gps_tag::kLatitude, {35, 1, 0, 1, 0, 1})}, nullptr},
      {"no latitude reference",
       {Dms(gps_tag::kLatitude, {35, 1, 0, 1, 0, 1}), Text(gps_tag::kLongitudeRef, "E"),
        Dms(gps_tag::kLongitude, {139, 1, 0, 1, 0, 1})},
       nullptr},
      {"reference X", at("X", {35, 1, 0, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"reference E for a latitude", at("E", {35, 1, 0, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"reference of two letters", at("NN", {35, 1, 0, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"reference as a byte", refAsByte, nullptr},
      {"a zero denominator", at("N", {35, 1, 39, 0, 0, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"two parts", at("N", {35, 1, 39, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"the latitude as shorts", latitudeAsShorts, nullptr},
      {"sixty minutes", at("N", {35, 1, 60, 1, 0, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"sixty seconds", at("N", {35, 1, 0, 1, 60, 1}, "E", {139, 1, 0, 1, 0, 1}), nullptr},
      {"beyond the pole", at("N", {90, 1, 0, 1, 1, 1}, "E", {0, 1, 0, 1, 0, 1}), nullptr},
      {"beyond the date line", at("N", {0, 1, 0, 1, 0, 1}, "W", {180, 1, 0, 1, 1, 100}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = GpsLines(c.gps);
    ASSERT_EQ(lines.size(), c.gps.size() + (c.position ? 1 : 0));
    for (std::size_t i = 0; i < c.gps.size(); ++i) {
      EXPECT_NE(lines[i].find('\t'), 0u) << "every entry keeps its labelled line";
      EXPECT_EQ(lines[i].find(kPositionLabel), std::string::npos);
    }
    if (c.position) {
      EXPECT_EQ(lines.back(), std::string(kPositionLabel) + "\t" + c.position);
    }
  }
}

// A phone's photo, as the benchmarks and the viewer's tests build it, ends its GPS lines with the
// position it was given.
TEST_P(GpsInBothOrders, APhonesPhotoEndsItsGpsLinesWithItsPosition) {
  fixture::CameraShot shot;
  shot.order = order();
  shot.gps = true;
  shot.latitudeMicro = -22908333;
  shot.longitudeMicro = -43196389;
  const std::vector<std::string> lines = testutil::Lines(fixture::CameraExif(shot));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string(kPositionLabel) + "\t22°54'30\"S 43°11'47\"W\t-22.908333, -43.196389");
}

// Values that are not what the standard has them be show as in any IFD, without a meaning.
TEST_P(GpsInBothOrders, MalformedValuesShowAsTheyAre) {
  const std::vector<Entry> gps = {
      Text(gps_tag::kLatitudeRef, "Q"),
      Dms(gps_tag::kLatitude, {35, 1, 39, 0, 0, 1}),
      Byte(gps_tag::kAltitudeRef, 7),
      Dms(gps_tag::kTimeStamp, {25, 1, 0, 1, 0, 1}),
      fixture::Short(gps_tag::kDifferential, 2),
  };
  const std::vector<std::string> expected = {
      "緯度の南北：               \t\tQ",
      "緯度：                     \t\t35.00 0.0 0.0" /* the numbers as any three rationals */,
      "高度の基準：               \t\t7",
      "GPS時刻(UTC)：             \t\t25.00 0.0 0.0",
      "GPS補正測位：              \t\t2",
  };
  EXPECT_EQ(GpsLines(gps), expected);
}

// The interoperability IFD after its pointer's line in the Exif IFD; its tag 1 is not the GPS IFD's,
// and neither is IFD0's.
TEST_P(GpsInBothOrders, InteroperabilityIfdFollowsItsPointerWithItsOwnLabels) {
  const std::vector<std::string> lines =
      testutil::Lines(Tiff(order())
                          .Ifd0({fixture::Short(0x0001, 5), fixture::ExifPointer()})
                          .ExifIfd({fixture::InteropPointer(), fixture::Short(exif_tag::kPixelXDimension, 640)})
                          .InteropIfd({Text(interop_tag::kIndex, "R98"),
                                       fixture::RawBytes(interop_tag::kVersion, tiff::kUndefined, 4, {'0', '1', '0', '0'}),
                                       fixture::Short(0x1001, 1600)}));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "\t\t5") << "IFD0 has no tag 1";
  EXPECT_EQ(lines[3].find("互換性IFDへのポインタ："), 0u);
  EXPECT_EQ(lines[4], "互換性インデックス：       \tR98 \tDCF基本ファイル（sRGB）");
  EXPECT_EQ(lines[5], "互換性バージョン：         \t\t0100");
  EXPECT_EQ(lines[6], "関連画像の幅：             \t\t1600");
  EXPECT_EQ(lines[7], "実効画像幅：               \t\t640");

  struct Case {
    const char* index;
    const char* line;
  };
  const Case cases[] = {
      {"THM", "互換性インデックス：       \tTHM \tDCFサムネイルファイル"},
      {"R03", "互換性インデックス：       \tR03 \tDCFオプションファイル（Adobe RGB）"},
      {"ABC", "互換性インデックス：       \t\tABC"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> one = testutil::Lines(
        Tiff(order()).Ifd0({fixture::ExifPointer()}).ExifIfd({fixture::InteropPointer()}).InteropIfd({Text(1, c.index)}));
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[3], c.line);
  }
}

// Each pointer leads once per read, wherever it sits: a GPS pointer back at IFD0, or met twice, adds
// nothing more.
TEST_P(GpsInBothOrders, PointersThatLeadBackAddNothing) {
  const std::vector<std::string> twice =
      testutil::Lines(Tiff(order())
                          .Ifd0({fixture::GpsPointer(), fixture::GpsPointer()})
                          .GpsIfd({Text(gps_tag::kLatitudeRef, "N")}));
  ASSERT_EQ(twice.size(), 4u);
  EXPECT_EQ(twice[2], "緯度の南北：               \tN \t北緯");
  EXPECT_EQ(twice[3].find("GPS IFDへのポインタ："), 0u);

  const std::vector<std::string> back = testutil::Lines(Tiff(order()).Ifd0(
      {fixture::Short(exif_tag::kOrientation, 1), {exif_tag::kGpsIfdPointer, tiff::kLong, 1, Entry::Value::kIfd0, {}, 0}}));
  ASSERT_EQ(back.size(), 3u);
}

}  // namespace
