// Whole lines of the tags Exif 2.3 to 3.0 added, of the TIFF tags outside Exif's list and of
// Explorer's: label, column breaks and value, read from the IFD a camera writes each in, in both byte
// orders. Expected values are what the Exif standard says the recorded value means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/exif_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Entry;
using fixture::Tiff;

enum class Where { kIfd0, kExifIfd };

// The entry's own line, or "<dropped>" when the reader listed none for it.
std::string LineOf(ByteOrder order, Where where, const Entry& entry) {
  Tiff tiff(order);
  if (where == Where::kIfd0) {
    tiff.Ifd0({entry});
  } else {
    tiff.Ifd0({fixture::ExifPointer()}).ExifIfd({entry});
  }
  const auto lines = testutil::Lines(tiff);
  const std::size_t expected = where == Where::kIfd0 ? 2 : 3;  // the file's line, the pointer's
  EXPECT_EQ(lines.size(), expected);
  return lines.size() == expected ? lines.back() : "<dropped>";
}

struct Case {
  const char* name;
  Where where;
  Entry entry;
  std::string line;
};

void Check(ByteOrder order, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + testutil::OrderName(order));
    EXPECT_EQ(LineOf(order, c.where, c.entry), c.line);
  }
}

class TagLines : public ::testing::TestWithParam<ByteOrder> {};

INSTANTIATE_TEST_SUITE_P(ByteOrders, TagLines, ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

using fixture::Ascii;
using fixture::Long;
using fixture::Rational;
using fixture::Rationals;
using fixture::Short;
using fixture::Shorts;
using fixture::SRational;

constexpr Where kIfd0 = Where::kIfd0;
constexpr Where kExif = Where::kExifIfd;

TEST_P(TagLines, Texts) {
  Check(
      GetParam(),
      {
          {"DocumentName", kIfd0, Ascii(0x010D, "scan 12"), "文書名：                   \t\tscan 12"},
          {"PageName", kIfd0, Ascii(0x011D, "p. 3"), "ページ名：                 \t\tp. 3"},
          {"HostComputer", kIfd0, Ascii(0x013C, "STUDIO-PC"), "ホストコンピューター名：   \t\tSTUDIO-PC"},
          // "±hh:mm", the colon kept: only a value the formatter writes is split at ": "
          {"OffsetTime", kExif, Ascii(0x9010, "+09:00"), "画像の撮影日時の時差：     \t\t+09:00"},
          {"OffsetTimeOriginal", kExif, Ascii(0x9011, "-05:30"), "原画像生成日時の時差：     \t\t-05:30"},
          {"OffsetTimeDigitized", kExif, Ascii(0x9012, "+00:00"), "デジタイズ日時の時差：     \t\t+00:00"},
          {"ImageUniqueID", kExif, Ascii(0xA420, "0123456789ABCDEF0123456789ABCDEF"),
           "画像ユニークID：           \t\t0123456789ABCDEF0123456789ABCDEF"},
          {"CameraOwnerName", kExif, Ascii(0xA430, "Taro"), "カメラ所有者名：           \t\tTaro"},
          {"BodySerialNumber", kExif, Ascii(0xA431, "012345678"), "カメラシリアル番号：       \t\t012345678"},
          {"LensMake", kExif, Ascii(0xA433, "Canon"), "レンズメーカー名：         \t\tCanon"},
          {"LensModel", kExif, Ascii(0xA434, "EF24-70mm f/2.8L II USM"),
           "レンズモデル名：           \t\tEF24-70mm f/2.8L II USM"},
          {"LensSerialNumber", kExif, Ascii(0xA435, "0000c0ffee"),
           "レンズシリアル番号：       \t\t0000c0ffee"},
          {"ImageTitle", kExif, Ascii(0xA436, "Sunrise"), "画像の題名：               \t\tSunrise"},
          {"Photographer", kExif, Ascii(0xA437, "Hanako"), "撮影者名：                 \t\tHanako"},
          {"ImageEditor", kExif, Ascii(0xA438, "Jiro"), "画像編集者名：             \t\tJiro"},
          {"CameraFirmware", kExif, Ascii(0xA439, "Ver.1.10"), "カメラのファームウェア：   \t\tVer.1.10"},
          {"RAWDevelopingSoftware", kExif, Ascii(0xA43A, "RawConv 2"),
           "RAW現像ソフト：            \t\tRawConv 2"},
          {"ImageEditingSoftware", kExif, Ascii(0xA43B, "Editor 5"),
           "画像編集ソフト：           \t\tEditor 5"},
          {"MetadataEditingSoftware", kExif, Ascii(0xA43C, "Tagger"),
           "メタデータ編集ソフト：     \t\tTagger"},
          // a text of four bytes or fewer sits in the value field
          {"CameraOwnerName in the field", kExif, Ascii(0xA430, "Ken"), "カメラ所有者名：           \t\tKen"},
      });
}

TEST_P(TagLines, Tables) {
  Check(
      GetParam(),
      {
          {"SensitivityType 0", kExif, Short(0x8830, 0), "感度の種類：               \t0x00 \t不明"},
          {"SensitivityType 1", kExif, Short(0x8830, 1),
           "感度の種類：               \t0x01 \t標準出力感度（SOS）"},
          {"SensitivityType 2", kExif, Short(0x8830, 2),
           "感度の種類：               \t0x02 \t推奨露光指数（REI）"},
          {"SensitivityType 3", kExif, Short(0x8830, 3), "感度の種類：               \t0x03 \tISOスピード"},
          {"SensitivityType 4", kExif, Short(0x8830, 4), "感度の種類：               \t0x04 \tSOSとREI"},
          {"SensitivityType 5", kExif, Short(0x8830, 5),
           "感度の種類：               \t0x05 \tSOSとISOスピード"},
          {"SensitivityType 6", kExif, Short(0x8830, 6),
           "感度の種類：               \t0x06 \tREIとISOスピード"},
          {"SensitivityType 7", kExif, Short(0x8830, 7),
           "感度の種類：               \t0x07 \tSOSとREIとISOスピード"},
          {"SensitivityType 8 (reserved)", kExif, Short(0x8830, 8), "感度の種類：               \t\t"},
          {"CompositeImage 0", kExif, Short(0xA460, 0), "合成画像：                 \t0x00 \t不明"},
          {"CompositeImage 1", kExif, Short(0xA460, 1), "合成画像：                 \t0x01 \t合成画像でない"},
          {"CompositeImage 2", kExif, Short(0xA460, 2), "合成画像：                 \t0x02 \t一般の合成画像"},
          {"CompositeImage 3", kExif, Short(0xA460, 3),
           "合成画像：                 \t0x03 \t撮影時に合成した画像"},
          {"CompositeImage 4 (reserved)", kExif, Short(0xA460, 4), "合成画像：                 \t\t"},
          {"Predictor 0 (no such code)", kIfd0, Short(0x013D, 0), "差分予測方式：             \t\t"},
          {"Predictor 1", kIfd0, Short(0x013D, 1), "差分予測方式：             \t0x01 \t予測なし"},
          {"Predictor 2", kIfd0, Short(0x013D, 2), "差分予測方式：             \t0x02 \t水平差分"},
          {"Predictor 3", kIfd0, Short(0x013D, 3),
           "差分予測方式：             \t0x03 \t浮動小数点の水平差分"},
          {"Predictor 4", kIfd0, Short(0x013D, 4), "差分予測方式：             \t\t"},
      });
}

TEST_P(TagLines, Numbers) {
  Check(
      GetParam(),
      {
          {"StandardOutputSensitivity", kExif, Long(0x8831, 6400), "標準出力感度：             \t\t6400"},
          {"RecommendedExposureIndex", kExif, Long(0x8832, 800), "推奨露光指数：             \t\t800"},
          {"ISOSpeed", kExif, Long(0x8833, 65535), "ISO スピード：             \t\t65535"},
          {"ISOSpeedLatitudeyyy", kExif, Long(0x8834, 3200), "ISOラチチュードyyy：       \t\t3200"},
          {"ISOSpeedLatitudezzz", kExif, Long(0x8835, 100), "ISOラチチュードzzz：       \t\t100"},
          // Past ISOSpeedRatings' 65535, where these say what the camera was set to.
          {"ISOSpeed 204800", kExif, Long(0x8833, 204800), "ISO スピード：             \t\t204800"},
          {"StandardOutputSensitivity 102400", kExif, Long(0x8831, 102400), "標準出力感度：             \t\t102400"},
          {"RecommendedExposureIndex 409600", kExif, Long(0x8832, 409600), "推奨露光指数：             \t\t409600"},
          {"ISOSpeedLatitudeyyy 819200", kExif, Long(0x8834, 819200), "ISOラチチュードyyy：       \t\t819200"},
          {"ISOSpeedLatitudezzz 3276800", kExif, Long(0x8835, 3276800), "ISOラチチュードzzz：       \t\t3276800"},
          {"Temperature -5.5", kExif, SRational(0x9400, -55, 10), "温度：                     \t\t-5.50 ℃"},
          {"Temperature 23", kExif, SRational(0x9400, 23, 1), "温度：                     \t\t23.00 ℃"},
          {"Humidity 65.5", kExif, Rational(0x9401, 655, 10), "湿度：                     \t\t65.50 %"},
          {"Pressure 1013.2", kExif, Rational(0x9402, 10132, 10),
           "気圧：                     \t\t1013.20 hPa"},
          {"WaterDepth 12.25 under water", kExif, SRational(0x9403, 1225, 100),
           "水深：                     \t\t12.25 m"},
          {"WaterDepth -1.5 (above the surface)", kExif, SRational(0x9403, -3, 2),
           "水深：                     \t\t-1.50 m"},
          {"Acceleration 981", kExif, Rational(0x9404, 981, 1), "加速度：                   \t\t981.00 mGal"},
          {"CameraElevationAngle -45 (looking down)", kExif, SRational(0x9405, -45, 1),
           "カメラの仰俯角：           \t\t-45.00 °"},
          {"CameraElevationAngle 30.5", kExif, SRational(0x9405, 61, 2),
           "カメラの仰俯角：           \t\t30.50 °"},
          {"Gamma 2.2", kExif, Rational(0xA500, 22, 10), "ガンマ値：                 \t\t2.20"},
          {"Gamma 0/0", kExif, Rational(0xA500, 0, 0), "ガンマ値：                 \t\t0.0"},
          // the number of source images, then how many of them the composite uses
          {"SourceImageNumberOfCompositeImage", kExif, Shorts(0xA461, {8, 5}),
           "合成元の画像数：           \t\t8 5"},
      });
}

TEST_P(TagLines, LensSpecification) {
  // Shortest and longest focal length, then the smallest F-number at each; 0/0 is "unknown".
  Check(GetParam(),
        {
            {"zoom of one F-number", kExif, Rationals(0xA432, {24, 1, 70, 1, 28, 10, 28, 10}),
             "レンズの仕様：             \t\t24.00-70.00 mm F2.80"},
            {"zoom whose F-number changes", kExif, Rationals(0xA432, {18, 1, 55, 1, 35, 10, 56, 10}),
             "レンズの仕様：             \t\t18.00-55.00 mm F3.50-5.60"},
            {"prime lens", kExif, Rationals(0xA432, {50, 1, 50, 1, 14, 10, 14, 10}),
             "レンズの仕様：             \t\t50.00 mm F1.40"},
            {"one focal length written two ways", kExif, Rationals(0xA432, {35, 1, 350, 10, 2, 1, 2, 1}),
             "レンズの仕様：             \t\t35.00 mm F2.00"},
            {"F-numbers unknown", kExif, Rationals(0xA432, {24, 1, 105, 1, 0, 0, 0, 0}),
             "レンズの仕様：             \t\t24.00-105.00 mm"},
            {"F-number at the long end unknown", kExif, Rationals(0xA432, {10, 1, 20, 1, 4, 1, 0, 0}),
             "レンズの仕様：             \t\t10.00-20.00 mm F4.00"},
            {"nothing known", kExif, Rationals(0xA432, {0, 0, 0, 0, 0, 0, 0, 0}),
             "レンズの仕様：             \t\t0.0 mm"},
            {"three values are no lens specification", kExif, Rationals(0xA432, {24, 1, 70, 1, 28, 10}),
             "レンズの仕様：             \t\t24.00 70.00 2.80"},
        });
}

TEST_P(TagLines, BinaryValuesAreNamed) {
  // Explorer's UTF-16LE text in BYTE values and a composite's exposure records, shown as other byte
  // values are: here only the label the line begins with.
  struct Named {
    std::uint16_t tag;
    Where where;
    std::uint16_t type;
    const char* label;
  };
  const Named tags[] = {
      {0x9C9B, kIfd0, fixture::kByte, "タイトル(Windows)：        "},
      {0x9C9C, kIfd0, fixture::kByte, "コメント(Windows)：        "},
      {0x9C9D, kIfd0, fixture::kByte, "作成者(Windows)：          "},
      {0x9C9E, kIfd0, fixture::kByte, "キーワード(Windows)：      "},
      {0x9C9F, kIfd0, fixture::kByte, "件名(Windows)：            "},
      {0xA462, kExif, fixture::kUndefined, "合成元の露出時間：         "},
  };
  const fixture::Bytes value = {'S', 0, 'k', 0, 'y', 0, 0, 0};
  for (const Named& named : tags) {
    SCOPED_TRACE(named.tag);
    const Entry entry{named.tag, named.type, static_cast<std::uint32_t>(value.size()), Entry::Value::kData,
                      value};
    const std::string line = LineOf(GetParam(), named.where, entry);
    const std::string label = named.label;
    EXPECT_EQ(line.compare(0, label.size() + 1, label + "\t"), 0) << line;
  }
}

}  // namespace
