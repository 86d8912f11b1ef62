#include "exif/exif_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "exif/jpeg_locator.h"
#include "exif/tag_catalogue.h"
#include "exif/tiff.h"
#include "fixture/camera_exif.h"
#include "fixture/jpeg_writer.h"
#include "fixture/sparing_source.h"
#include "tests/native/exif_test_util.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using fixture::Entry;
using fixture::Tiff;
using testutil::kFileLine;
using testutil::Lines;
using testutil::ReadJpeg;

const char kPointerLabel[] = "Exif IFDへのポインタ：     ";
const char kOrientationLabel[] = "画像方向：                 ";
const char kMakeLabel[] = "画像機器メーカー名：       ";

std::size_t Find(const Bytes& haystack, const std::string& needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end());
  return it == haystack.end() ? std::string::npos : static_cast<std::size_t>(it - haystack.begin());
}

// An IFD0 of this one entry lists it as its label, two TABs and `value`.
void ExpectPlainValue(ByteOrder order, const Entry& entry, const std::string& value) {
  const auto lines = Lines(Tiff(order).Ifd0({entry}));
  std::string label;
  LookUpLabel(IfdKind::kIfd0, entry.tag, label);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], label + "\t\t" + value);
}

class ReaderInBothOrders : public ::testing::TestWithParam<ByteOrder> {
 protected:
  ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, ReaderInBothOrders,
                         ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

TEST_P(ReaderInBothOrders, WorkedExampleLines) {
  const auto lines =
      Lines(Tiff(order())
                .Ifd0({fixture::Short(exif_tag::kImageWidth, 3072), fixture::Ascii(exif_tag::kMake, "ABCDE"),
                       fixture::ExifPointer(), fixture::Raw(0x1234, 12, 1, 5)})
                .ExifIfd({fixture::Rational(exif_tag::kExposureTime, 1, 60),
                          fixture::Short(exif_tag::kMeteringMode, 5),
                          fixture::Undefined(exif_tag::kExifVersion, {'0', '2', '2', '0'}),
                          fixture::Undefined(exif_tag::kComponentsConfiguration, {1, 2, 3, 0}),
                          fixture::Short(0x9999, 7)})
                .Ifd1({fixture::Long(0x0202, 4890)}));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], kFileLine);
  EXPECT_EQ(lines[1], "画像の幅：\t                \t\t3072");
  EXPECT_EQ(lines[2], "画像機器メーカー名：       \t\tABCDE");
  EXPECT_EQ(lines[3].substr(0, sizeof kPointerLabel + 1), std::string(kPointerLabel) + "\t\t");
  EXPECT_EQ(lines[4], "露出時間：                 \t\t1/60 sec");
  EXPECT_EQ(lines[5], "測光方式：                 \t0x05 \t分割測光（Pattern）");
  EXPECT_EQ(lines[6], "Exif バージョン：          \t\t0220");
  EXPECT_EQ(lines[7], "コンポーネント設定：       \t0x01020300　:　YCbCr");
  EXPECT_EQ(lines[8], "\t\t7");
  EXPECT_EQ(lines[9], "\t");  // type 12: the (empty) label and one TAB
  EXPECT_EQ(lines[10], "JPEGデータのバイト数：     \t\t4890");
}

TEST_P(ReaderInBothOrders, PointerLineShowsItsOffset) {
  // The pointer's value is shown in decimal; an Exif IFD offset outside the data adds nothing.
  const auto lines =
      Lines(Tiff(order()).Ifd0({fixture::Raw(exif_tag::kExifIfdPointer, fixture::kLong, 1, 196)}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Exif IFDへのポインタ：     \t\t196");
}

TEST_P(ReaderInBothOrders, ExifIfdLinesFollowThePointerLine) {
  const auto lines = Lines(Tiff(order())
                               .Ifd0({fixture::Short(exif_tag::kOrientation, 6), fixture::ExifPointer(),
                                      fixture::Long(exif_tag::kGpsIfdPointer, 900)})
                               .ExifIfd({fixture::Short(exif_tag::kPixelXDimension, 640)})
                               .Ifd1({fixture::Short(exif_tag::kCompression, 6)}));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], std::string(kOrientationLabel) + "\t\t6");
  EXPECT_EQ(lines[2].find(kPointerLabel), 0u);
  EXPECT_EQ(lines[3], "実効画像幅：               \t\t640");
  EXPECT_EQ(lines[4], "GPS IFDへのポインタ：      \t\t900");  // past the block: nothing follows it
  EXPECT_EQ(lines[5], "圧縮の種類：               \t\t6");
}

TEST(Reader, BigEndianGivesTheSameLinesAsLittleEndian) {
  auto build = [](ByteOrder order) {
    return Tiff(order)
        .Ifd0({fixture::Ascii(exif_tag::kImageDescription, "A photo"),
               fixture::Ascii(exif_tag::kMake, "Maker"), fixture::Short(exif_tag::kOrientation, 6),
               fixture::Rational(exif_tag::kXResolution, 72, 1),
               fixture::Shorts(exif_tag::kYCbCrSubSampling, {1, 0}), fixture::ExifPointer()})
        .ExifIfd({fixture::Rational(exif_tag::kExposureTime, 10, 1250), fixture::Rational(0x829D, 28, 10),
                  fixture::SRational(0x9204, -1, 3), fixture::SRational(0x9201, 6966, 1000),
                  fixture::Short(0x9208, 10), fixture::Short(0x9209, 0x19), fixture::Rational(0xA404, 3, 2),
                  fixture::Undefined(exif_tag::kExifVersion, {'0', '2', '2', '0'}),
                  fixture::Undefined(exif_tag::kComponentsConfiguration, {1, 2, 3, 0}),
                  fixture::Short(0xA001, 1), fixture::Long(exif_tag::kPixelXDimension, 2048),
                  fixture::Short(0xA405, 50)})
        .Ifd1({fixture::Short(exif_tag::kCompression, 6), fixture::ThumbnailOffset(),
               fixture::ThumbnailLength(300)})
        .Thumbnail(fixture::FakeJpeg(300));
  };
  CExifReader intel, motorola;
  ASSERT_TRUE(ReadJpeg(intel, fixture::JpegWithApp1(build(ByteOrder::kIntel))));
  ASSERT_TRUE(ReadJpeg(motorola, fixture::JpegWithApp1(build(ByteOrder::kMotorola))));
  EXPECT_EQ(intel.m_lines.size(), 22u);
  // Two SHORTs are two values in either order, not one 32-bit number.
  EXPECT_NE(std::find(intel.m_lines.begin(), intel.m_lines.end(), "YCC(Cの間引き率)：         \t\t1 0"),
            intel.m_lines.end());
  EXPECT_EQ(intel.m_lines, motorola.m_lines);
  EXPECT_EQ(intel.m_imageWidth, 2048);
  EXPECT_EQ(motorola.m_imageWidth, 2048);
  EXPECT_EQ(intel.m_thumbnailLength, 300);
  EXPECT_EQ(motorola.m_thumbnailLength, 300);
}

// Every way a file can hold no EXIF segment for the walker ends in a failure that says which, and
// keeps nothing of the photo read before.
TEST(Reader, FilesWithoutAnExifSegmentFail) {
  const Bytes tiff = Tiff()
                         .Ifd0({fixture::Short(exif_tag::kOrientation, 1)})
                         .Ifd1({fixture::ThumbnailOffset(), fixture::ThumbnailLength(64)})
                         .Thumbnail(fixture::FakeJpeg(64))
                         .Build();
  const Bytes good = fixture::JpegWithApp1(tiff);
  const auto soiAnd = [](std::initializer_list<Bytes> parts) {
    Bytes out = {0xFF, 0xD8};
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const auto cut = [](const Bytes& bytes, std::size_t size) {
    return Bytes(bytes.begin(), bytes.begin() + size);
  };
  const auto withByte = [](Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
  };
  // One marker more than the walk looks at before the EXIF segment, as tiny segments or fill bytes.
  Bytes tinySegments;
  for (std::uint32_t i = 0; i < kMostMarkersBeforeExif; ++i) {
    const Bytes tiny = fixture::Segment(0xE5, {});
    tinySegments.insert(tinySegments.end(), tiny.begin(), tiny.end());
  }
  const Bytes fillBytes(kMostMarkersBeforeExif, 0xFF);
  const Bytes afterJfif = fixture::JpegWithApp1After(fixture::JfifApp0(), tiff);
  const std::size_t exifAt = 2 + fixture::JfifApp0().size();  // the EXIF APP1's marker after JFIF
  Bytes scanFirst =
      soiAnd({fixture::JfifApp0(), fixture::TablesBeforeApp(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0}});
  scanFirst.insert(scanFirst.end(), good.begin() + 2, good.end());  // an EXIF segment after the scan
  Bytes pastTheEnd = soiAnd({fixture::IccApp2(200)});
  pastTheEnd[4] = 0x10;  // the profile's length now runs 4 KiB past the file

  struct Case {
    const char* name;
    Bytes bytes;
    ExifReadFailure failure;
  };
  const Case cases[] = {
      {"empty", {}, ExifReadFailure::kNotJpeg},
      {"one byte", {0xFF}, ExifReadFailure::kNotJpeg},
      {"no start of image", withByte(good, 1, 0xD9), ExifReadFailure::kNotJpeg},
      {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, ExifReadFailure::kNotJpeg},
      {"start of image alone", {0xFF, 0xD8}, ExifReadFailure::kEndsBeforeExif},
      {"end of image", {0xFF, 0xD8, 0xFF, 0xD9}, ExifReadFailure::kNoExif},
      {"a picture without EXIF", fixture::EncodeJpeg(fixture::Solid(16, 16, 1, 2, 3)),
       ExifReadFailure::kNoExif},
      {"EXIF only after the scan", scanFirst, ExifReadFailure::kNoExif},
      {"APP1 that is not Exif", withByte(good, 6, 'X'), ExifReadFailure::kNoExif},
      {"Exif not followed by a zero byte", withByte(good, 10, 'x'), ExifReadFailure::kNoExif},
      {"cut inside \"Exif\"", cut(good, 9), ExifReadFailure::kEndsBeforeExif},
      {"cut inside a length", soiAnd({{0xFF, 0xE0, 0x00}}), ExifReadFailure::kEndsBeforeExif},
      {"cut inside a segment before EXIF",
       cut(fixture::JpegWithApp1After(fixture::IccApp2(3000), tiff), 1000), ExifReadFailure::kEndsBeforeExif},
      {"segment length past the end", pastTheEnd, ExifReadFailure::kEndsBeforeExif},
      {"fill bytes up to the end", soiAnd({fixture::JfifApp0(), {0xFF, 0xFF, 0xFF}}),
       ExifReadFailure::kEndsBeforeExif},
      {"marker without 0xFF", withByte(afterJfif, exifAt, 0x12), ExifReadFailure::kBadMarker},
      {"FF 00 where a marker belongs", withByte(afterJfif, exifAt + 1, 0x00), ExifReadFailure::kBadMarker},
      {"segment length 1", soiAnd({{0xFF, 0xE0, 0, 1}}), ExifReadFailure::kBadMarker},
      {"segment length 0 before EXIF", soiAnd({{0xFF, 0xFE, 0, 0}, Bytes(good.begin() + 2, good.end())}),
       ExifReadFailure::kBadMarker},
      {"EXIF length 7", withByte(withByte(good, 4, 0), 5, 7), ExifReadFailure::kSegmentLength},
      {"EXIF length 0", withByte(withByte(good, 4, 0), 5, 0), ExifReadFailure::kSegmentLength},
      {"EXIF length 7 after JFIF", withByte(withByte(afterJfif, exifAt + 2, 0), exifAt + 3, 7),
       ExifReadFailure::kSegmentLength},
      {"more segments before EXIF than any file has", fixture::JpegWithApp1After(tinySegments, tiff),
       ExifReadFailure::kTooManyMarkers},
      {"more fill bytes before EXIF than any file has", fixture::JpegWithApp1After(fillBytes, tiff),
       ExifReadFailure::kTooManyMarkers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExifReader reader;
    ASSERT_TRUE(ReadJpeg(reader, good));  // leaves lines, a width and a thumbnail behind
    ASSERT_EQ(reader.m_thumbnailLength, 64);
    reader.m_imageWidth = 3072;
    EXPECT_FALSE(ReadJpeg(reader, c.bytes));
    EXPECT_TRUE(reader.m_lines.empty());
    EXPECT_EQ(reader.m_thumbnailLength, 0);
    EXPECT_EQ(reader.m_imageWidth, 0) << "no width is borrowed from the photo before";
    EXPECT_EQ(reader.m_orientation, 0);
    EXPECT_EQ(reader.m_failure, c.failure);
    // Fetched as it is looked at, the file fails the same way.
    fixture::SparingSource source(c.bytes.data(), c.bytes.size(), 0);
    EXPECT_FALSE(reader.ReadFrom(source, "x"));
    EXPECT_EQ(reader.m_failure, c.failure);
  }
}

// The EXIF segment wherever it sits among the segments before the picture data: whatever comes
// before it, the file lists exactly what it lists with the segment first, with the same thumbnail,
// width and orientation, read whole, fetched as it is looked at, and read from a file.
TEST_P(ReaderInBothOrders, ExifAfterOtherSegmentsListsWhatItDoesFirst) {
  fixture::CameraShot shot;
  shot.order = order();
  shot.description = "運動会";
  shot.thumbnail = fixture::FakeJpeg(6000);
  const Bytes tiff = fixture::CameraExif(shot).Build();
  const Bytes picture(3000, 0x55);
  CExifReader expected;
  ASSERT_TRUE(ReadJpeg(expected, fixture::JpegWithApp1(tiff, picture)));
  ASSERT_EQ(expected.m_thumbnailLength, 6000);
  ASSERT_GT(expected.m_lines.size(), 50u);
  ASSERT_EQ(expected.m_orientation, 1);

  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  const auto repeat = [](const Bytes& segment, std::size_t times) {
    Bytes out;
    for (std::size_t i = 0; i < times; ++i) out.insert(out.end(), segment.begin(), segment.end());
    return out;
  };
  // Another photo's EXIF block, which must not be the one listed.
  const Bytes other = fixture::JpegWithApp1(Tiff(order()).Ifd0({fixture::Short(exif_tag::kOrientation, 8)}));
  Bytes notExif = other;
  notExif[10] = 'x';  // "Exifx": not an EXIF segment, stepped over
  Bytes iccChunks;    // a profile in four chunks: more than a file source holds at once
  for (int chunk = 0; chunk < 4; ++chunk) {
    const Bytes part = fixture::IccApp2(60000);
    iccChunks.insert(iccChunks.end(), part.begin(), part.end());
  }
  struct Case {
    const char* name;
    Bytes before;
    Bytes after;
  };
  const Case cases[] = {
      {"JFIF APP0", fixture::JfifApp0(), picture},
      {"ICC profile in APP2", fixture::IccApp2(3144), picture},
      {"Photoshop APP13", fixture::PhotoshopApp13(8000), picture},
      {"XMP APP1", fixture::XmpApp1(5000), picture},
      {"XMP and extended XMP APP1", join({fixture::XmpApp1(60000), fixture::ExtendedXmpApp1(65000)}),
       picture},
      {"comment", fixture::Comment("Made with a photo editor"), picture},
      {"tables and a restart interval", fixture::TablesBeforeApp(), picture},
      {"an APP1 \"Exifx\"", Bytes(notExif.begin() + 2, notExif.end() - 2), picture},
      {"fill bytes", join({fixture::JfifApp0(), {0xFF, 0xFF, 0xFF}}), picture},
      {"markers that stand alone", {0xFF, 0xD0, 0xFF, 0x01, 0xFF, 0xD7}, picture},
      {"all of them",
       join({fixture::JfifApp0(),
             fixture::IccApp2(3144),
             fixture::PhotoshopApp13(8000),
             fixture::XmpApp1(5000),
             fixture::Comment("x"),
             {0xFF, 0xFF}}),
       picture},
      {"an ICC profile longer than a read", iccChunks, picture},
      {"thousands of tiny segments", repeat(fixture::Segment(0xE5, {}), 5000), picture},
      {"as many segments as are looked at", repeat(fixture::Segment(0xEF, {}), kMostMarkersBeforeExif - 1),
       picture},
      {"MPO: a second picture with EXIF of its own", fixture::JfifApp0(), join({picture, other})},
  };
  const std::string path = nativetest::TempPath("exif_after_segments.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = fixture::JpegWithApp1After(c.before, tiff, c.after);
    fixture::SparingSource source(file.data(), file.size(), 0);
    fixture::WriteFile(path, file);
    CExifReader whole, fetched, fromFile;
    fetched.m_keepThumbnail = false;
    ASSERT_TRUE(ReadJpeg(whole, file));
    ASSERT_TRUE(fetched.ReadFrom(source, "C:\\DCIM\\IMG_0001.JPG"));
    ASSERT_TRUE(fromFile.Read(path));
    EXPECT_EQ(whole.m_lines, expected.m_lines);
    EXPECT_EQ(fetched.m_lines, expected.m_lines);
    fromFile.m_lines.at(0) = expected.m_lines.at(0);  // it names the temporary file
    EXPECT_EQ(fromFile.m_lines, expected.m_lines);
    for (const CExifReader* reader : {&whole, &fromFile}) {
      ASSERT_EQ(reader->m_thumbnailLength, expected.m_thumbnailLength);
      EXPECT_TRUE(std::equal(expected.m_thumbnail, expected.m_thumbnail + expected.m_thumbnailLength,
                             reader->m_thumbnail));
      EXPECT_EQ(reader->m_imageWidth, expected.m_imageWidth);
      EXPECT_EQ(reader->m_orientation, expected.m_orientation);
      EXPECT_FALSE(reader->m_segmentTruncated);
    }
    // Nothing of the thumbnail, which the listing does not show, is fetched.
    EXPECT_LE(source.farthest(), file.size() - c.after.size() - shot.thumbnail.size());
  }
  std::remove(path.c_str());
}

TEST(Reader, IdentifierPadByteIsNotTested) {
  Bytes jpeg = fixture::JpegWithApp1(Tiff().Ifd0({fixture::Short(exif_tag::kOrientation, 3)}));
  jpeg[11] = 'y';
  CExifReader reader;
  EXPECT_TRUE(ReadJpeg(reader, jpeg));
  EXPECT_EQ(reader.m_lines.size(), 2u);
  EXPECT_EQ(reader.m_orientation, 3);
}

TEST(Reader, HeaderWithoutFortyTwoGivesOnlyTheFileLine) {
  CExifReader reader;
  EXPECT_TRUE(ReadJpeg(
      reader, fixture::JpegWithApp1(Tiff().Magic(43).Ifd0({fixture::Short(exif_tag::kOrientation, 1)}))));
  EXPECT_EQ(reader.m_lines, std::vector<std::string>{kFileLine});

  // Length 8: no TIFF data at all, only the two bytes after the segment.
  Bytes bare = {0xFF, 0xD8, 0xFF, 0xE1, 0, 8, 'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD9};
  EXPECT_TRUE(ReadJpeg(reader, bare));
  EXPECT_EQ(reader.m_lines, std::vector<std::string>{kFileLine});
}

TEST(Reader, FileNameIsThePartAfterTheLastRealBackslash) {
  struct Case {
    std::string path, name;
  };
  const Case cases[] = {
      {"C:\\DCIM\\IMG_0001.JPG", "IMG_0001.JPG"},
      {"IMG_0001.JPG", "IMG_0001.JPG"},
      {"C:\\写真\\表.jpg", "表.jpg"},  // 表 ends in a 5C byte
      {"C:\\表\\ソ.jpg", "ソ.jpg"},
      {"C:\\DCIM\\", ""},
  };
  const Bytes jpeg = fixture::JpegWithApp1(Tiff());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CExifReader reader;
    ASSERT_TRUE(reader.ReadBytes(jpeg.data(), jpeg.size(), c.path));
    EXPECT_EQ(reader.m_lines.at(0), "画像ファイル：             \t\t" + c.name);
  }
}

TEST(Reader, IfdEntryCountLimits) {
  const std::vector<Entry> three = {fixture::Short(exif_tag::kOrientation, 1),
                                    fixture::Short(exif_tag::kOrientation, 2),
                                    fixture::Short(exif_tag::kOrientation, 3)};
  EXPECT_EQ(Lines(Tiff().Ifd0(three).Ifd0CountOverride(0)).size(), 1u);
  EXPECT_EQ(Lines(Tiff().Ifd0(three).Ifd0CountOverride(16385)).size(), 1u);
  // 16384 entries can't fit in one segment: the walk takes those inside the data and stops there.
  const auto lines = Lines(Tiff().Ifd0(three).Ifd0CountOverride(16384));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], std::string(kOrientationLabel) + "\t\t3");
  EXPECT_LT(lines.size(), 16u);
}

TEST(Reader, EntryLimitsDropOneEntryAndTheWalkGoesOn) {
  const auto lines = Lines(Tiff().Ifd0({
      fixture::Raw(exif_tag::kMakerNote, fixture::kUndefined, 16385, 8),  // a 16385-byte maker note: dropped
      fixture::Short(exif_tag::kOrientation, 8),
      fixture::Raw(0x0201, fixture::kLong, 1, 65537),  // N above 65536: dropped
      fixture::Raw(0x0202, fixture::kLong, 1, 65536),  // N at the limit: shown
      fixture::RawBytes(exif_tag::kExifVersion, fixture::kUndefined, 4,
                        {'0', '2', '2', '0'}),  // N above, exempt
      fixture::Raw(exif_tag::kUserComment, fixture::kUndefined, 16384,
                   8),  // count at the limit: shown as text
  }));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], std::string(kOrientationLabel) + "\t\t8");
  EXPECT_EQ(lines[2], "JPEGデータのバイト数：     \t\t65536");
  EXPECT_EQ(lines[3], "Exif バージョン：          \t\t0220");
  EXPECT_EQ(lines[4].find("ユーザーコメント：         \t\t"), 0u);
}

TEST_P(ReaderInBothOrders, NumberEntriesWithSeveralValuesListThem) {
  struct Case {
    const char* name;
    Entry entry;
    std::string value;  // after the label and its two TABs
  };
  const Case cases[] = {
      {"YCbCrSubSampling, two SHORTs in the field", fixture::Shorts(exif_tag::kYCbCrSubSampling, {2, 1}),
       "2 1"},
      {"BitsPerSample, three SHORTs", fixture::Shorts(0x0102, {8, 8, 8}), "8 8 8"},
      {"SubjectArea, four SHORTs", fixture::Shorts(0x9214, {2015, 1511, 2217, 1330}), "2015 1511 2217 1330"},
      {"WhitePoint, two RATIONALs", fixture::Rationals(exif_tag::kWhitePoint, {313, 1000, 329, 1000}),
       "0.31 0.33"},
      {"RATIONALs with zero parts", fixture::Rationals(0x013F, {0, 1, 5, 0, 1, 4}), "0.0 0.0 0.25"},
      {"two LONGs",
       Entry{0x0111, fixture::kLong, 2, Entry::Value::kData, {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
       "1 4294967295"},
      {"six SSHORTs",
       Entry{0x9999,
             fixture::kSShort,
             6,
             Entry::Value::kData,
             {0xFF, 0xFF, 0x41, 0x41, 0, 0x80, 1, 0, 0, 0, 0xFF, 0x7F}},
       "-1 16705 -32768 1 0 32767"},
      {"two SSHORTs in the field",
       Entry{0x9999, fixture::kSShort, 2, Entry::Value::kData, {0xFE, 0xFF, 3, 0}}, "-2 3"},
      {"two SLONGs",
       Entry{0x9999, fixture::kSLong, 2, Entry::Value::kData, {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}}, "-1 7"},
      {"two SRATIONALs",
       Entry{0x9999,
             fixture::kSRational,
             2,
             Entry::Value::kData,
             {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0}},
       "-0.33 1.50"},
      {"no values at all", fixture::Raw(exif_tag::kOrientation, fixture::kShort, 0, 0xFFFFFFFF), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPlainValue(order(), c.entry, c.value);
  }
  // Values that are not all inside the data drop the entry, as any read past the end does.
  EXPECT_EQ(Lines(Tiff(order()).Ifd0({fixture::Raw(0x0102, fixture::kShort, 3, 60000)})).size(), 1u);
}

TEST_P(ReaderInBothOrders, OnlyTheBytesACountCoversAreItsValue) {
  // Cameras leave garbage in the unused bytes of the field: a Minolta writes FileSource as 03 CD FD FD.
  const std::uint8_t six[2] = {order() == ByteOrder::kIntel ? std::uint8_t{6} : std::uint8_t{0},
                               order() == ByteOrder::kIntel ? std::uint8_t{0} : std::uint8_t{6}};
  const auto lines = Lines(Tiff(order()).Ifd0({
      fixture::RawBytes(0xA300, fixture::kUndefined, 1, {3, 0xCD, 0xFD, 0xFD}),
      fixture::RawBytes(0xA301, fixture::kUndefined, 1, {1, 0xCD, 0xFD, 0xFD}),
      fixture::RawBytes(exif_tag::kExifVersion, fixture::kUndefined, 2, {'0', '2', 0xFD, 0xFD}),
      fixture::RawBytes(0x9999, fixture::kByte, 0, {0xFD, 0xFD, 0xFD, 0xFD}),
      fixture::RawBytes(exif_tag::kOrientation, fixture::kShort, 1, {six[0], six[1], 0xFD, 0xFD}),
  }));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], "ファイルソース：           \t0x03 \tデジタルカメラ");
  EXPECT_EQ(lines[2], "シーンタイプ：             \t0x01 \t直接撮影された画像");
  EXPECT_EQ(lines[3], "Exif バージョン：          \t\t02");
  EXPECT_EQ(lines[4], "\t\t0");
  EXPECT_EQ(lines[5], std::string(kOrientationLabel) + "\t\t6");
}

TEST_P(ReaderInBothOrders, AsciiTextIsReadWhereItLies) {
  // Four bytes or fewer sit in the value field; longer text at the offset the field holds.
  struct Case {
    const char* name;
    Entry entry;
    std::string text;
  };
  const Case cases[] = {
      {"SubSecTime, 3 bytes", fixture::Ascii(0x9291, "60"), "60"},
      {"SubSecTime, 4 bytes", fixture::Ascii(0x9291, "813"), "813"},
      {"count 2", fixture::Ascii(exif_tag::kMake, "A"), "A"},
      {"count 1", fixture::Ascii(exif_tag::kMake, ""), ""},
      {"no terminating zero", fixture::RawBytes(exif_tag::kMake, fixture::kAscii, 4, {'N', 'I', 'K', 'O'}),
       "NIKO"},
      {"count 2 of 4 bytes", fixture::RawBytes(exif_tag::kMake, fixture::kAscii, 2, {'N', 'I', 'K', 'O'}),
       "NI"},
      {"at an offset", fixture::Ascii(exif_tag::kMake, "NIKON CORPORATION"), "NIKON CORPORATION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPlainValue(order(), c.entry, c.text);
  }
}

TEST(Reader, LargeEntriesShowTheirTextUpToTheirLastByte) {
  // Make points at text that runs on without a zero byte: the line ends with the entry's count.
  const auto withText = [](std::uint16_t type, std::uint32_t count, std::uint32_t field) {
    return Tiff().Ifd0({fixture::Raw(exif_tag::kMake, type, count, field),
                        fixture::Ascii(exif_tag::kImageDescription, "TEXT AT AN OFFSET AND MORE BESIDES")});
  };
  const std::size_t at = Find(withText(fixture::kAscii, 7, 0).Build(), "TEXT AT");
  ASSERT_NE(at, std::string::npos);
  const auto offset = static_cast<std::uint32_t>(at);
  EXPECT_EQ(Lines(withText(fixture::kAscii, 7, offset)).at(1), std::string(kMakeLabel) + "\t\tTEXT AT");
  EXPECT_EQ(Lines(withText(fixture::kAscii, 12, offset + 5)).at(1),
            std::string(kMakeLabel) + "\t\tAT AN OFFSET");
  EXPECT_EQ(Lines(withText(fixture::kUndefined, 9, offset)).at(1), std::string(kMakeLabel) + "\t\tTEXT AT A");
  // A count beyond the text still ends at its zero byte.
  EXPECT_EQ(Lines(withText(fixture::kAscii, 400, offset)).at(1),
            std::string(kMakeLabel) + "\t\tTEXT AT AN OFFSET AND MORE BESIDES");

  // A comment in the usual form: its character code, then its text.
  EXPECT_EQ(Lines(Tiff().Ifd0({fixture::Undefined(exif_tag::kUserComment,
                                                  {'A', 'S', 'C', 'I', 'I', 0, 0, 0, 'h', 'i'})}))
                .at(1),
            "ユーザーコメント：         \t\thi");
}

TEST(Reader, ReadsStayInsideThePayload) {
  // Offsets that point past the segment's end drop the entry that needs them.
  const auto lines = Lines(Tiff().Ifd0({
      fixture::Raw(exif_tag::kExposureTime, fixture::kRational, 1, 60000),
      fixture::Raw(exif_tag::kMake, fixture::kAscii, 20, 65000),
      fixture::Short(exif_tag::kOrientation, 1),
      fixture::Raw(exif_tag::kExifIfdPointer, fixture::kLong, 1, 65535),
  }));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], std::string(kOrientationLabel) + "\t\t1");
  EXPECT_EQ(lines[2], "Exif IFDへのポインタ：     \t\t65535");
}

TEST(Reader, RationalEndingExactlyAtThePayloadEndIsRead) {
  Bytes tiff = Tiff().Ifd0({fixture::Raw(exif_tag::kXResolution, fixture::kRational, 1, 0)}).Build();
  const auto offset = static_cast<std::uint32_t>(tiff.size());
  tiff[8 + 2 + 8] = offset & 0xFF;
  tiff[8 + 2 + 9] = offset >> 8;
  for (std::uint8_t b : {72, 0, 0, 0, 1, 0}) tiff.push_back(b);
  // The last two denominator bytes are the two bytes read after the segment.
  const Bytes jpeg = fixture::JpegWithApp1(tiff, {0, 0});
  CExifReader reader;
  ASSERT_TRUE(ReadJpeg(reader, jpeg));
  ASSERT_EQ(reader.m_lines.size(), 2u);
  EXPECT_EQ(reader.m_lines[1], "画像幅の解像度：           \t\t72.00");
  // One byte fewer and the fraction no longer fits: the entry is dropped.
  ASSERT_TRUE(reader.ReadBytes(jpeg.data(), jpeg.size() - 1, "x"));
  EXPECT_EQ(reader.m_lines.size(), 1u);
}

TEST(Reader, FileShorterThanItsSegmentIsReadAsFarAsItGoes) {
  const Bytes whole = fixture::JpegWithApp1(
      Tiff().Ifd0({fixture::Short(exif_tag::kOrientation, 1), fixture::Short(exif_tag::kOrientation, 2),
                   fixture::Short(exif_tag::kOrientation, 3)}));
  // Cut inside the third entry: two lines, and nothing read past the end (sanitizers watch this).
  const std::size_t cut = 12 + 8 + 2 + 12 * 2 + 6;
  const Bytes truncated(whole.begin(), whole.begin() + cut);
  CExifReader reader;
  ASSERT_TRUE(ReadJpeg(reader, truncated));
  EXPECT_EQ(reader.m_lines.size(), 3u);
  // The segment is whole up to the end marker after it; shorter, the reader says it was cut.
  const std::size_t segmentEnd = whole.size() - 2;
  // From the byte that completes "Exif\0" on, the file has an EXIF segment, cut or whole.
  for (std::size_t size = 11; size <= whole.size(); ++size) {
    const Bytes prefix(whole.begin(), whole.begin() + size);
    EXPECT_TRUE(ReadJpeg(reader, prefix)) << size;
    EXPECT_EQ(reader.m_segmentTruncated, size < segmentEnd) << size;
  }
  ASSERT_TRUE(ReadJpeg(reader, truncated));
  ASSERT_TRUE(reader.m_segmentTruncated);
  EXPECT_FALSE(ReadJpeg(reader, Bytes(whole.begin(), whole.begin() + 10)));
  EXPECT_FALSE(reader.m_segmentTruncated) << "a failed read reports no cut segment";
}

// Each IFD is walked once per read, whatever leads to it again.
TEST_P(ReaderInBothOrders, EveryIfdIsWalkedOnce) {
  const auto walked = [](const Tiff& tiff) {
    CExifReader reader;
    ReadJpeg(reader, fixture::JpegWithApp1(tiff));
    return std::make_pair(reader.m_lines.size(),
                          std::vector<std::uint32_t>(reader.WalkedIfdsBegin(), reader.WalkedIfdsEnd()));
  };
  Entry toIfd0 = fixture::ExifPointer();
  toIfd0.value = Entry::Value::kIfd0;
  Entry toIfd1 = fixture::ExifPointer();
  toIfd1.value = Entry::Value::kIfd1;
  struct Case {
    const char* name;
    Tiff tiff;
    std::size_t lines;
    std::size_t ifds;
  };
  const Case cases[] = {
      {"Exif IFD pointing at itself",
       Tiff(order())
           .Ifd0({fixture::ExifPointer()})
           .ExifIfd({fixture::Short(exif_tag::kOrientation, 1), fixture::ExifPointer()}),
       4, 2},
      {"Exif pointer back to IFD0", Tiff(order()).Ifd0({fixture::Short(exif_tag::kOrientation, 2), toIfd0}),
       3, 1},
      {"next IFD back to IFD0",
       Tiff(order()).Ifd0({fixture::Short(exif_tag::kOrientation, 2)}).NextAfterIfd0(Entry::Value::kIfd0), 2,
       1},
      {"next IFD is the Exif IFD",
       Tiff(order())
           .Ifd0({fixture::ExifPointer()})
           .ExifIfd({fixture::Short(exif_tag::kOrientation, 3)})
           .NextAfterIfd0(Entry::Value::kExifIfd),
       3, 2},
      {"Exif pointer to IFD1", Tiff(order()).Ifd0({toIfd1}).Ifd1({fixture::Short(0x0103, 6)}), 3, 2},
      {"pointer in IFD1 to the Exif IFD",
       Tiff(order())
           .Ifd0({fixture::ExifPointer()})
           .ExifIfd({fixture::Short(exif_tag::kOrientation, 3)})
           .Ifd1({fixture::ExifPointer()}),
       4, 3},
      {"both back to IFD0",
       Tiff(order())
           .Ifd0({fixture::Short(exif_tag::kOrientation, 2), toIfd0})
           .NextAfterIfd0(Entry::Value::kIfd0),
       3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto [lines, ifds] = walked(c.tiff);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(ifds.size(), c.ifds);
    EXPECT_EQ(std::set<std::uint32_t>(ifds.begin(), ifds.end()).size(), ifds.size());
  }
}

TEST(Reader, ManyPointersWalkTheExifIfdOnce) {
  std::vector<Entry> pointers(200, fixture::ExifPointer());
  std::vector<Entry> exif(300, fixture::Short(exif_tag::kOrientation, 1));
  EXPECT_EQ(Lines(Tiff().Ifd0(pointers).ExifIfd(exif)).size(), 1u + 200 + 300);
}

// Thousands of entries pointing at one long run of bytes, in an IFD0 that the Exif pointer and the
// next-IFD field both lead back to: without a bound one read lists hundreds of megabytes.
TEST_P(ReaderInBothOrders, ListingHasABound) {
  Entry toIfd0 = fixture::ExifPointer();
  toIfd0.value = Entry::Value::kIfd0;
  std::vector<Entry> entries = {toIfd0};
  for (std::uint16_t i = 0; i < 3600; ++i) {
    entries.push_back(Entry{
        static_cast<std::uint16_t>(0xC000 + i), fixture::kUndefined, 16384, Entry::Value::kThumbnail, {}});
  }
  const Bytes jpeg = fixture::JpegWithApp1(
      Tiff(order()).Ifd0(entries).NextAfterIfd0(Entry::Value::kIfd0).Thumbnail(Bytes(20000, 'A')));
  CExifReader reader;
  ASSERT_TRUE(ReadJpeg(reader, jpeg));
  std::size_t bytes = 0;
  for (const std::string& line : reader.m_lines) bytes += line.size();
  EXPECT_LE(reader.m_lines.size(), CExifReader::kMaxLines);
  EXPECT_LE(bytes, CExifReader::kMaxListingBytes);
  EXPECT_GT(bytes, CExifReader::kMaxListingBytes - 16384 - 64) << "filled up to the last line that fits";
  EXPECT_EQ(reader.WalkedIfdsEnd() - reader.WalkedIfdsBegin(), 1);

  // Short lines stop at the line limit instead, and every line before it is there in order.
  std::vector<Entry> many;
  for (std::uint16_t i = 0; i < 2000; ++i)
    many.push_back(fixture::Short(static_cast<std::uint16_t>(0xC000 + i), i));
  ASSERT_TRUE(ReadJpeg(reader, fixture::JpegWithApp1(Tiff(order()).Ifd0(many))));
  ASSERT_EQ(reader.m_lines.size(), CExifReader::kMaxLines);
  EXPECT_EQ(reader.m_lines.back(), "\t\t" + std::to_string(CExifReader::kMaxLines - 2));
}

// Far more than any camera writes in its three IFDs, yet nothing is cut.
TEST(Reader, BusyPhotoIsListedWhole) {
  std::vector<Entry> ifd0, exif;
  for (std::uint16_t i = 0; i < 150; ++i) {
    ifd0.push_back(fixture::Ascii(static_cast<std::uint16_t>(0xC000 + i), std::string(200, 'a' + i % 26)));
    exif.push_back(
        fixture::Shorts(static_cast<std::uint16_t>(0xD000 + i), std::vector<std::uint16_t>(20, i)));
  }
  ifd0.push_back(fixture::ExifPointer());
  const auto lines =
      Lines(Tiff().Ifd0(ifd0).ExifIfd(exif).Ifd1(std::vector<Entry>(100, fixture::Short(0x0103, 6))));
  EXPECT_EQ(lines.size(), 1u + 151 + 150 + 100);
}

TEST(Reader, NextIfdOffsetZeroMeansNoIfd1) {
  CExifReader reader;
  ASSERT_TRUE(ReadJpeg(
      reader,
      fixture::JpegWithApp1(
          Tiff().Ifd0({fixture::Short(exif_tag::kOrientation, 1)}).Thumbnail(fixture::FakeJpeg(500)))));
  EXPECT_EQ(reader.m_lines.size(), 2u);
  EXPECT_EQ(reader.m_thumbnailLength, 0);
}

TEST_P(ReaderInBothOrders, ThumbnailIsCopied) {
  const Bytes thumbnail = fixture::FakeJpeg(4890);
  CExifReader reader;
  ASSERT_TRUE(ReadJpeg(
      reader, fixture::JpegWithApp1(Tiff(order())
                                        .Ifd0({fixture::Short(exif_tag::kOrientation, 1)})
                                        .Ifd1({fixture::ThumbnailOffset(), fixture::ThumbnailLength(4890)})
                                        .Thumbnail(thumbnail))));
  ASSERT_EQ(reader.m_thumbnailLength, 4890);
  EXPECT_TRUE(std::equal(thumbnail.begin(), thumbnail.end(), reader.m_thumbnail));
  ASSERT_EQ(reader.m_lines.size(), 4u);
  EXPECT_EQ(reader.m_lines[2], "JPEGのSOIへのオフセット：  \t\t" + std::to_string(reader.m_thumbnailOffset));
  EXPECT_EQ(reader.m_lines[3], "JPEGデータのバイト数：     \t\t4890");
}

TEST(Reader, ThumbnailThatCannotBeHeldIsLeftOut) {
  struct Case {
    const char* name;
    std::size_t size;
    std::uint32_t statedLength;
    int expected;
  };
  const Case cases[] = {
      {"at capacity", 32768, 32768, 32768},
      {"over capacity", 33000, 33000, 0},
      {"longer than the data", 100, 5000, 0},
      {"zero length", 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExifReader reader;
    ASSERT_TRUE(ReadJpeg(reader, fixture::JpegWithApp1(Tiff()
                                                           .Ifd1({fixture::ThumbnailOffset(),
                                                                  fixture::ThumbnailLength(c.statedLength)})
                                                           .Thumbnail(fixture::FakeJpeg(c.size)))));
    EXPECT_EQ(reader.m_thumbnailLength, c.expected);
    EXPECT_EQ(reader.m_lines.size(), 3u) << "the entries themselves are still listed";
  }
  // A length given as bytes escapes the N limit and would be negative as a signed number.
  CExifReader reader;
  ASSERT_TRUE(
      ReadJpeg(reader, fixture::JpegWithApp1(Tiff().Ifd1(
                           {fixture::ThumbnailOffset(),
                            fixture::RawBytes(0x0202, fixture::kUndefined, 4, {0xFF, 0xFF, 0xFF, 0xFF})}))));
  EXPECT_EQ(reader.m_thumbnailLength, 0);
}

TEST(Reader, StateAcrossReads) {
  CExifReader reader;
  ASSERT_TRUE(ReadJpeg(
      reader, fixture::JpegWithApp1(Tiff()
                                        .Ifd0({fixture::Short(exif_tag::kImageWidth, 3072)})
                                        .Ifd1({fixture::ThumbnailOffset(), fixture::ThumbnailLength(64)})
                                        .Thumbnail(fixture::FakeJpeg(64)))));
  EXPECT_EQ(reader.m_imageWidth, 3072);
  EXPECT_EQ(reader.m_thumbnailLength, 64);
  // Everything is replaced, the width too: a photo without one must not be taken to be 3072 wide.
  ASSERT_TRUE(
      ReadJpeg(reader, fixture::JpegWithApp1(Tiff().Ifd0({fixture::Short(exif_tag::kOrientation, 1)}))));
  EXPECT_EQ(reader.m_imageWidth, 0);
  EXPECT_EQ(reader.m_thumbnailLength, 0);
  EXPECT_EQ(reader.m_lines.size(), 2u);
  // The last width entry wins, PixelXDimension included.
  ASSERT_TRUE(ReadJpeg(
      reader, fixture::JpegWithApp1(Tiff().Ifd0({fixture::Short(exif_tag::kImageWidth, 3072),
                                                 fixture::Long(exif_tag::kPixelXDimension, 1600)}))));
  EXPECT_EQ(reader.m_imageWidth, 1600);
}

class ReaderOnFiles : public ::testing::Test {
 protected:
  static std::string Path(const std::string& name) { return nativetest::TempPath(name); }
};

TEST_F(ReaderOnFiles, ReadMatchesReadBytes) {
  const Bytes jpeg =
      fixture::JpegWithApp1(Tiff()
                                .Ifd0({fixture::Short(exif_tag::kOrientation, 6), fixture::ExifPointer()})
                                .ExifIfd({fixture::Rational(exif_tag::kExposureTime, 1, 60)})
                                .Ifd1({fixture::ThumbnailOffset(), fixture::ThumbnailLength(128)})
                                .Thumbnail(fixture::FakeJpeg(128)),
                            Bytes(5000, 0x55));
  const std::string path = Path("read_test.jpg");
  fixture::WriteFile(path, jpeg);
  CExifReader fromFile, fromBytes;
  EXPECT_TRUE(fromFile.Read(path));
  ASSERT_TRUE(fromBytes.ReadBytes(jpeg.data(), jpeg.size(), path));
  EXPECT_EQ(fromFile.m_lines, fromBytes.m_lines);
  EXPECT_EQ(fromFile.m_thumbnailLength, 128);
  EXPECT_TRUE(std::equal(fromFile.m_thumbnail, fromFile.m_thumbnail + 128, fromBytes.m_thumbnail));

  // Truncated inside the segment: the bytes that arrived are used.
  const Bytes cut(jpeg.begin(), jpeg.begin() + 40);
  fixture::WriteFile(path, cut);
  EXPECT_TRUE(fromFile.Read(path));
  ASSERT_TRUE(fromBytes.ReadBytes(cut.data(), cut.size(), path));
  EXPECT_EQ(fromFile.m_lines, fromBytes.m_lines);

  fixture::WriteFile(path, Bytes(jpeg.begin(), jpeg.begin() + 9));
  EXPECT_FALSE(fromFile.Read(path));
  EXPECT_EQ(fromFile.m_failure, ExifReadFailure::kEndsBeforeExif);
  std::remove(path.c_str());
  EXPECT_FALSE(fromFile.Read(path));
  EXPECT_EQ(fromFile.m_failure, ExifReadFailure::kCannotOpen);
  EXPECT_TRUE(fromFile.m_lines.empty());
}

// A reader that has the file read only as far as its listing looks lists what it lists from the
// whole file, however much a source lends beyond what was asked and wherever the file ends.
TEST(Reader, HeadReadAsFarAsTheListingLooksListsWhatTheWholeFileDoes) {
  std::vector<Bytes> files;
  for (ByteOrder order : {ByteOrder::kIntel, ByteOrder::kMotorola}) {
    for (std::size_t thumbnail : {0, 6000, 40000}) {
      fixture::CameraShot shot;
      shot.order = order;
      shot.description = "運動会";
      if (thumbnail > 0) shot.thumbnail = fixture::FakeJpeg(thumbnail);
      const Bytes tiff = fixture::CameraExif(shot).Build();
      // EXIF first, after JFIF, and after a segment longer than a file source reads at once.
      for (const Bytes& before : {Bytes{}, fixture::JfifApp0(), fixture::IccApp2(65000)}) {
        const Bytes jpeg = fixture::JpegWithApp1After(before, tiff, Bytes(3000, 0x55));
        files.push_back(jpeg);
        for (std::size_t cut : {jpeg.size() / 2, std::size_t{5000}, std::size_t{40}, std::size_t{11}}) {
          files.emplace_back(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
        }
      }
    }
  }
  files.push_back(Bytes(5000, 0x55));  // no JPEG at all
  for (const Bytes& file : files) {
    CExifReader whole;
    const bool wholeOk = whole.ReadBytes(file.data(), file.size(), "C:\\DCIM\\IMG_0001.JPG");
    for (std::size_t extra : {0, 12, 100, 4096, 1 << 20}) {
      SCOPED_TRACE(std::to_string(file.size()) + " bytes, " + std::to_string(extra) + " lent beyond");
      fixture::SparingSource source(file.data(), file.size(), extra);
      CExifReader reader;
      EXPECT_EQ(reader.ReadFrom(source, "C:\\DCIM\\IMG_0001.JPG"), wholeOk);
      EXPECT_EQ(reader.m_failure, whole.m_failure);
      EXPECT_EQ(reader.m_lines, whole.m_lines);
      EXPECT_EQ(reader.m_segmentTruncated, whole.m_segmentTruncated);
      EXPECT_EQ(reader.m_imageWidth, whole.m_imageWidth);
      ASSERT_EQ(reader.m_thumbnailLength, whole.m_thumbnailLength);
      EXPECT_TRUE(
          std::equal(reader.m_thumbnail, reader.m_thumbnail + reader.m_thumbnailLength, whole.m_thumbnail));
    }
  }
}

// Without the thumbnail the reader does not have it read: it is most of a camera's segment.
TEST(Reader, HeadWithoutTheThumbnailLeavesItUnread) {
  fixture::CameraShot shot;
  shot.thumbnail = fixture::FakeJpeg(24000);
  const Bytes jpeg = fixture::JpegWithApp1(fixture::CameraExif(shot), Bytes(3000, 0x55));
  CExifReader whole;
  ASSERT_TRUE(whole.ReadBytes(jpeg.data(), jpeg.size(), "x"));
  ASSERT_EQ(whole.m_thumbnailLength, 24000);
  fixture::SparingSource source(jpeg.data(), jpeg.size(), 0);
  CExifReader reader;
  reader.m_keepThumbnail = false;
  ASSERT_TRUE(reader.ReadFrom(source, "x"));
  EXPECT_EQ(reader.m_lines, whole.m_lines);
  EXPECT_EQ(reader.m_thumbnailLength, 0);
  EXPECT_LE(source.farthest(), 12u + static_cast<std::size_t>(whole.m_thumbnailOffset));
  EXPECT_FALSE(reader.m_segmentTruncated);
}

}  // namespace
