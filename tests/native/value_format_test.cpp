// Value texts as they land in the line: everything after the label and its TAB, with ": " already
// turned into column breaks. Each case runs in both byte orders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/tag_catalogue.h"
#include "tests/native/exif_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Entry;

struct Case {
  const char* name;
  Entry entry;
  std::string value;  // the line after "label\t"
};

std::string ValuePart(ByteOrder order, const Entry& entry, std::size_t& lineCount) {
  CExifReader reader;
  testutil::ReadJpeg(reader, fixture::JpegWithApp1(fixture::Tiff(order).Ifd0({entry})));
  lineCount = reader.m_lines.size();
  if (lineCount < 2) return "<dropped>";
  std::string label;
  LookUpLabel(IfdKind::kIfd0, entry.tag, label);
  const std::string& line = reader.m_lines[1];
  EXPECT_EQ(line.compare(0, label.size() + 1, label + "\t"), 0) << line;
  return line.substr(label.size() + 1);
}

void Check(ByteOrder order, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + testutil::OrderName(order));
    std::size_t lines = 0;
    EXPECT_EQ(ValuePart(order, c.entry, lines), c.value);
    EXPECT_EQ(lines, 2u);
  }
}

class ValueFormat : public ::testing::TestWithParam<ByteOrder> {};

INSTANTIATE_TEST_SUITE_P(ByteOrders, ValueFormat, ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

using fixture::Long;
using fixture::Rational;
using fixture::Short;
using fixture::SRational;
using fixture::Undefined;

TEST_P(ValueFormat, Fractions) {
  Check(GetParam(),
        {
            {"ExposureTime 1/60", Rational(0x829A, 1, 60), "\t1/60 sec"},
            {"ExposureTime 10/1250", Rational(0x829A, 10, 1250), "\t1/125 sec"},
            {"ExposureTime 51/100000", Rational(0x829A, 51, 100000), "\t1/1960 sec"},
            {"ExposureTime 1/1", Rational(0x829A, 1, 1), "\t1 sec"},
            {"ExposureTime 2/1", Rational(0x829A, 2, 1), "\t2 sec"},
            {"ExposureTime 4/1", Rational(0x829A, 4, 1), "\t4 sec"},
            {"ExposureTime 13/10", Rational(0x829A, 13, 10), "\t1.3 sec"},
            {"ExposureTime 30/1", Rational(0x829A, 30, 1), "\t30 sec"},
            {"ExposureTime 2/3: 1/1 would be half again too long", Rational(0x829A, 2, 3), "\t0.7 sec"},
            {"ExposureTime 3/10: 1/3 is over a tenth off", Rational(0x829A, 3, 10), "\t0.3 sec"},
            {"ExposureTime 10/95: 1/9 is within a tenth", Rational(0x829A, 10, 95), "\t1/9 sec"},
            {"ExposureTime 0/1", Rational(0x829A, 0, 1), "\t0.0 sec"},
            {"ExposureTime 1/0", Rational(0x829A, 1, 0), "\t0.0 sec"},
            {"ExposureTime -3/1", SRational(0x829A, -3, 1), "\t-3 sec"},
            {"ExposureTime huge unsigned", Rational(0x829A, 1, 3000000000u), "\t1/3000000000 sec"},
            {"ExposureTime -2^31 / -1", SRational(0x829A, -1, INT32_MIN), "\t1/2147483648 sec"},
            {"FNumber 28/10", Rational(0x829D, 28, 10), "\t2.80"},
            {"XResolution 72/1", Rational(0x011A, 72, 1), "\t72.00"},
            {"YResolution 0/0", Rational(0x011B, 0, 0), "\t0.0"},
            {"ExposureBias -1/3", SRational(0x9204, -1, 3), "\t-0.33 APEX"},
            {"ExposureBias 0/3", SRational(0x9204, 0, 3), "\t0.0 APEX"},
            {"Brightness as RATIONAL is unsigned", Rational(0x9203, 0xFFFFFFFFu, 1), "\t4294967295.00 APEX"},
            {"MaxAperture 3/1", Rational(0x9205, 3, 1), "\t3.00 APEX"},
            {"FocalLength 71/10", Rational(0x920A, 71, 10), "\t7.10 mm"},
            {"SubjectDistance 0/0", Rational(0x9206, 0, 0), "\t0.0 mm"},
            {"CompressedBitsPerPixel 2/1", Rational(0x9102, 2, 1), "\t2.00 bit/pel"},
            {"ApertureValue (no row) 3/1", Rational(0x9202, 3, 1), "\t3.00"},
            {"FocalPlaneXResolution (no row)", Rational(0xA20E, 3000, 1), "\t3000.00"},
            {"SRATIONAL without a catalogue row", SRational(0xC000, -3, 2), "\t-1.50"},
            {"DigitalZoomRatio 2/1", Rational(0xA404, 2, 1), "\t2.000000"},
            {"DigitalZoomRatio 0/100 (not used)", Rational(0xA404, 0, 100), "\t0.000000"},
            {"DigitalZoomRatio 3/0", Rational(0xA404, 3, 0), "\t0.000000"},
            {"FocalLengthIn35mmFilm 50", Short(0xA405, 50), "\t50.000000 mm"},
        });
}

TEST_P(ValueFormat, ShutterSpeedFromApexValue) {
  Check(GetParam(), {
                        {"whole 6", SRational(0x9201, 6, 1), " 6 \t1/60sec"},
                        {"1/125 s as cameras store it", SRational(0x9201, 6966, 1000), " 7 \t1/125sec"},
                        {"1/60 s as cameras store it", SRational(0x9201, 5907, 1000), " 6 \t1/60sec"},
                        {"lowest", SRational(0x9201, -5, 1), "-5 \t30sec"},
                        {"highest", SRational(0x9201, 11, 1), "11 \t1/2000sec"},
                        {"one second", SRational(0x9201, 0, 1), " 0 \t 1sec"},
                        {"1/8", SRational(0x9201, 3, 1), " 3 \t1/8sec"},
                        {"third stop 1/100", SRational(0x9201, 6644, 1000), "6.64 \t1/100sec"},
                        {"beyond the table", SRational(0x9201, 12, 1), "12.00 \t1/4096sec"},
                        {"long exposure", SRational(0x9201, -6, 1), "-6.00 \t64sec"},
                        {"half stop below one second", SRational(0x9201, -1, 2), "-0.50 \t1.4sec"},
                        {"no camera speed", SRational(0x9201, 1000, 1), "\t1000.00 APEX"},
                        {"zero denominator", SRational(0x9201, 5, 0), "\t"},
                        {"unsigned RATIONAL", Rational(0x9201, 8, 1), " 8 \t1/250sec"},
                    });
}

TEST_P(ValueFormat, Tables) {
  Check(GetParam(), {
                        {"MeteringMode 5", Short(0x9207, 5), "0x05 \t分割測光（Pattern）"},
                        {"MeteringMode 6", Short(0x9207, 6), "0x06 \t部分測光（Partial）"},
                        {"MeteringMode 7", Short(0x9207, 7), "0xFF \tその他"},
                        {"MeteringMode 255", Short(0x9207, 255), "0xFF \tその他"},
                        {"ExposureMode 2", Short(0xA402, 2), "0x02 \t自動ブラケット"},
                        {"ExposureMode 3", Short(0xA402, 3), "\t"},
                        {"ExposureProgram 8", Short(0x8822, 8),
                         "0x08 \tランドスケープモード（landscape 撮影、背景はフォーカス合う）"},
                        {"ExposureProgram 9", Short(0x8822, 9), "\t"},
                        {"ExposureProgram low 16 bits", Undefined(0x8822, {3, 0, 1, 0}), "0x03 \t露出優先"},
                        {"SceneCaptureType 1", Short(0xA406, 1), "0x01 \tランドスケープpression*2.2"},
                        {"SceneCaptureType 4", Short(0xA406, 4), "\t"},
                        {"Contrast 1", Short(0xA408, 1), "0x01 \tソフト"},
                        {"Contrast 3", Short(0xA408, 3), "\t"},
                        {"Sharpness 2", Short(0xA40A, 2), "0x02 \tハード"},
                        {"Saturation 2", Short(0xA409, 2), "0x02 \t高飽和"},
                        {"SubjectDistanceRange 3", Short(0xA40C, 3), "0x03 \t遠景"},
                        {"SubjectDistanceRange 4", Short(0xA40C, 4), "\t"},
                        {"CustomRendered 1", Short(0xA401, 1), "0x01 \tエフェクトあり"},
                        {"CustomRendered 2", Short(0xA401, 2), "\t"},
                        {"WhiteBalance 1", Short(0xA403, 1), "0x01 \tマニュアル・ホワイト・バランス"},
                        {"WhiteBalance 2", Short(0xA403, 2), "\t"},
                        {"Flash 0x19", Short(0x9209, 0x19), "bit 0   \t1   \tストロボ発光"},
                        {"Flash 0x10", Short(0x9209, 0x10), "bit 0   \t0   \tストロボ発光せず"},
                        {"ColorSpace 1", Short(0xA001, 1), "0x0001 \tsRGB"},
                        {"ColorSpace 65535", Short(0xA001, 65535), "0xFFFF \tUncalibrated"},
                        {"ColorSpace 2", Short(0xA001, 2), "0xFFFF \tUncalibrated"},
                        {"FileSource 3", Undefined(0xA300, {3}), "0x03 \tデジタルカメラ"},
                        {"FileSource 1", Undefined(0xA300, {1}), "\t"},
                        {"SceneType 1", Undefined(0xA301, {1}), "0x01 \t直接撮影された画像"},
                        {"SceneType 0", Undefined(0xA301, {0}), "\t"},
                        {"LightSource 0", Short(0x9208, 0), "0x00 \t不明"},
                        {"LightSource 9 (not position 9)", Short(0x9208, 9), "0x09 \t晴れ*2.2"},
                        {"LightSource 15", Short(0x9208, 15), "0x0F \tWhite 蛍光灯(WW 3200-3700K)*2.2"},
                        {"LightSource 24", Short(0x9208, 24), "0x18 \tISOスタジオ・タングステン*2.2"},
                        {"LightSource 255", Short(0x9208, 255), "0xFF \tその他"},
                        {"LightSource 5 (reserved)", Short(0x9208, 5), "0xFF \tその他"},
                        {"LightSource 16 (reserved)", Short(0x9208, 16), "0xFF \tその他"},
                    });
}

TEST_P(ValueFormat, VersionsComponentsAndNumbers) {
  Check(
      GetParam(),
      {
          {"ExifVersion 0220", Undefined(0x9000, {'0', '2', '2', '0'}), "\t0220"},
          {"FlashpixVersion 0100", Undefined(0xA000, {'0', '1', '0', '0'}), "\t0100"},
          {"version 02", Undefined(0x9000, {'0', '2', 0, 0}), "\t02"},
          // Bytes that are no version's digits show as bytes, never as raw bytes.
          {"version with a zero first", Undefined(0x9000, {0, '2', '2', '0'}), "\t(4 バイト) 00 32 32 30"},
          {"version of control bytes", Undefined(0xA000, {8, 9, 10, 11}), "\t(4 バイト) 08 09 0A 0B"},
          {"Components YCbCr", Undefined(0x9101, {1, 2, 3, 0}), "0x01020300　:　YCbCr"},
          {"Components RGB", Undefined(0x9101, {4, 5, 6, 0}), "0x04050600　:　RGB"},
          {"Components 00 00 00 04", Undefined(0x9101, {0, 0, 0, 4}), "0x04 \tR"},
          {"Components 00 00 00 00", Undefined(0x9101, {0, 0, 0, 0}), "0x00 \tなし"},
          {"Components 00 00 00 07", Undefined(0x9101, {0, 0, 0, 7}), "\t"},
          {"Components 01 02 03 04", Undefined(0x9101, {1, 2, 3, 4}), "\t"},
          {"unknown tag, bytes FF FF FF FF", Undefined(0x9999, {0xFF, 0xFF, 0xFF, 0xFF}), "\t-1"},
          {"Orientation 6", Short(0x0112, 6), "\t6"},
          {"ISO 400", Short(0x8827, 400), "\t400"},
          {"SSHORT is signed", Entry{0x9999, fixture::kSShort, 1, Entry::Value::kData, {0xFF, 0xFF}}, "\t-1"},
          {"SLONG is signed", Entry{0x9999, fixture::kSLong, 1, Entry::Value::kData, {0xFE, 0xFF, 0, 0}},
           "\t65534"},
          {"LONG 65536", Long(0x0101, 65536), "\t65536"},
      });
}

}  // namespace
