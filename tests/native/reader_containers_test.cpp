// The reader on every container: the EXIF block a HEIF, a TIFF or raw file, a RAF, a CR3, a PNG or a
// WebP holds lists exactly what the same block lists in a JPEG, whether the file is in memory,
// fetched as it is looked at, or read from disk; and a raw file's IFDs tens of megabytes in are
// reached without reading the file whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "exif/locate_exif.h"
#include "exif/tiff.h"
#include "fixture/camera_exif.h"
#include "fixture/chunk_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/raw_builder.h"
#include "fixture/sparing_source.h"
#include "fixture/sparse_source.h"
#include "tests/native/exif_test_util.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using testutil::ReadJpeg;

class ContainersInBothOrders : public ::testing::TestWithParam<ByteOrder> {
 protected:
  ByteOrder order() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(ByteOrders, ContainersInBothOrders, ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

// The TIFF block with a raw format's own number in its header where TIFF has 42.
Bytes WithMagic(Bytes tiff, std::uint16_t magic) {
  const bool intel = tiff[0] == 'I';
  tiff[2] = static_cast<std::uint8_t>(intel ? magic : magic >> 8);
  tiff[3] = static_cast<std::uint8_t>(intel ? magic >> 8 : magic);
  return tiff;
}

void ExpectSameReading(const CExifReader& read, const CExifReader& expected, bool withThumbnail) {
  ASSERT_EQ(read.m_lines.size(), expected.m_lines.size());
  // The file line names another file.
  for (std::size_t i = 1; i < read.m_lines.size(); ++i) EXPECT_EQ(read.m_lines[i], expected.m_lines[i]) << i;
  EXPECT_EQ(read.m_imageWidth, expected.m_imageWidth);
  EXPECT_EQ(read.m_orientation, expected.m_orientation);
  EXPECT_FALSE(read.m_segmentTruncated);
  if (!withThumbnail) return;
  ASSERT_EQ(read.m_thumbnailLength, expected.m_thumbnailLength);
  EXPECT_TRUE(std::equal(expected.m_thumbnail, expected.m_thumbnail + expected.m_thumbnailLength, read.m_thumbnail));
}

TEST_P(ContainersInBothOrders, EveryContainerListsWhatTheJpegLists) {
  fixture::CameraShot shot;
  shot.order = order();
  shot.description = "運動会";
  shot.thumbnail = fixture::FakeJpeg(5000);
  const Bytes tiff = fixture::CameraExif(shot).Build();
  CExifReader expected;
  ASSERT_TRUE(ReadJpeg(expected, fixture::JpegWithApp1(tiff)));
  ASSERT_GT(expected.m_lines.size(), 50u);
  ASSERT_EQ(expected.m_thumbnailLength, 5000);

  fixture::HeifLayout inIdat;
  inIdat.inIdat = true;
  inIdat.ilocVersion = 2;
  inIdat.infeVersion = 3;
  fixture::HeifLayout metaLast;
  metaLast.metaAfterMdat = true;
  metaLast.majorBrand = "avif";
  metaLast.compatibleBrands = {"avif", "mif1"};
  metaLast.extents = 3;
  metaLast.offsetSize = 8;
  metaLast.lengthSize = 8;
  fixture::HeifLayout noOffsetField;  // as some writers leave it out
  noOffsetField.offsetField = false;
  noOffsetField.beforeTiff = {};
  fixture::PngLayout pngAfterImage;
  pngAfterImage.exifAfterImage = true;
  pngAfterImage.imageChunks = 3;
  fixture::WebpLayout webpWithHeader;
  webpWithHeader.beforeTiff = {'E', 'x', 'i', 'f', 0, 0};

  struct Case {
    const char* name;
    Bytes file;
    ExifContainer container;
  };
  const Case cases[] = {
      {"HEIC", fixture::Flatten(fixture::HeifWithExif(tiff)).bytes, ExifContainer::kHeif},
      {"HEIF, the item in idat", fixture::Flatten(fixture::HeifWithExif(tiff, inIdat)).bytes, ExifContainer::kHeif},
      {"AVIF, meta after mdat, three extents", fixture::Flatten(fixture::HeifWithExif(tiff, metaLast)).bytes,
       ExifContainer::kHeif},
      {"HEIF without the offset field", fixture::Flatten(fixture::HeifWithExif(tiff, noOffsetField)).bytes,
       ExifContainer::kHeif},
      {"TIFF", tiff, ExifContainer::kTiff},
      {"ORF (IIRO / MMOR)", WithMagic(tiff, 0x4F52), ExifContainer::kTiff},
      {"ORF (IIRS)", WithMagic(tiff, 0x5352), ExifContainer::kTiff},
      {"RW2", WithMagic(tiff, 0x0055), ExifContainer::kTiff},
      {"RAF", fixture::RafAround(fixture::JpegWithApp1(tiff)).bytes, ExifContainer::kRaf},
      {"CR3", fixture::Cr3WithExif({tiff, Bytes{}, Bytes{}, Bytes{}}).bytes, ExifContainer::kCr3},
      {"PNG", fixture::PngWithExif(tiff).bytes, ExifContainer::kPng},
      {"PNG, eXIf after IDAT", fixture::PngWithExif(tiff, pngAfterImage).bytes, ExifContainer::kPng},
      {"WebP", fixture::WebpWithExif(tiff).bytes, ExifContainer::kWebp},
      {"WebP with \"Exif\\0\\0\"", fixture::WebpWithExif(tiff, webpWithHeader).bytes, ExifContainer::kWebp},
  };
  const std::string path = nativetest::TempPath("container_photo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CExifReader whole, fetched, fromFile;
    ASSERT_TRUE(whole.ReadBytes(c.file.data(), c.file.size(), "C:\\DCIM\\IMG_0001.X"));
    EXPECT_EQ(whole.m_container, c.container);
    ExpectSameReading(whole, expected, true);

    fixture::SparingSource source(c.file.data(), c.file.size(), 0);
    fetched.m_keepThumbnail = false;
    ASSERT_TRUE(fetched.ReadFrom(source, "C:\\DCIM\\IMG_0001.X"));
    ExpectSameReading(fetched, expected, false);
    EXPECT_EQ(fetched.m_thumbnailLength, 0);

    fixture::WriteFile(path, c.file);
    ASSERT_TRUE(fromFile.Read(path));
    ExpectSameReading(fromFile, expected, true);
  }
  std::remove(path.c_str());
}

// A CR3 as Canon writes it: IFD0 in CMT1, and the Exif and GPS IFDs each as the first IFD of a TIFF
// block of its own, in CMT2 and CMT4, which no pointer leads to. It lists IFD0's lines, then the Exif
// IFD's, then the GPS IFD's with the position, each labelled as that IFD's (their tags mean other
// things in IFD0), as a JPEG lists IFD0 with its pointers.
TEST_P(ContainersInBothOrders, Cr3ListsTheExifAndGpsIfdsOfTheirOwnBlocksAfterIfd0) {
  using fixture::Tiff;
  const std::vector<fixture::Entry> ifd0 = {fixture::Ascii(exif_tag::kMake, "Canon"),
                                            fixture::Ascii(exif_tag::kModel, "Canon EOS R6"),
                                            fixture::Short(exif_tag::kOrientation, 6)};
  const std::vector<fixture::Entry> exif = {
      fixture::Rational(exif_tag::kExposureTime, 1, 250), fixture::Rational(exif_tag::kFNumber, 40, 10),
      fixture::Short(exif_tag::kIsoSpeedRatings, 400), fixture::Ascii(exif_tag::kDateTimeOriginal, "2026:12:24 18:30:00"),
      fixture::Long(exif_tag::kPixelXDimension, 5472)};
  const std::vector<fixture::Entry> gpsIfd = {
      fixture::Ascii(gps_tag::kLatitudeRef, "N"), fixture::Rationals(gps_tag::kLatitude, {35, 1, 39, 1, 3120, 100}),
      fixture::Ascii(gps_tag::kLongitudeRef, "E"), fixture::Rationals(gps_tag::kLongitude, {139, 1, 44, 1, 4350, 100})};
  std::vector<fixture::Entry> withPointers = ifd0;
  withPointers.push_back(fixture::ExifPointer());
  withPointers.push_back(fixture::GpsPointer());
  CExifReader jpeg;
  ASSERT_TRUE(ReadJpeg(jpeg, fixture::JpegWithApp1(Tiff(order()).Ifd0(withPointers).ExifIfd(exif).GpsIfd(gpsIfd))));
  // The file, IFD0, the Exif pointer and IFD, the GPS pointer and IFD, the position.
  ASSERT_EQ(jpeg.m_lines.size(), 1 + ifd0.size() + 1 + exif.size() + 1 + gpsIfd.size() + 1);
  CExifReader expected;  // the JPEG's lines without the pointers'
  expected.m_lines = jpeg.m_lines;
  const auto exifPointerLine = expected.m_lines.begin() + 1 + static_cast<std::ptrdiff_t>(ifd0.size());
  expected.m_lines.erase(exifPointerLine + 1 + static_cast<std::ptrdiff_t>(exif.size()));
  expected.m_lines.erase(exifPointerLine);
  expected.m_imageWidth = 5472;
  expected.m_orientation = 6;

  const Bytes cmt1 = Tiff(order()).Ifd0(ifd0).Build();
  const Bytes cmt2 = Tiff(order()).Ifd0(exif).Build();
  const Bytes gps = Tiff(order()).Ifd0(gpsIfd).Build();
  const Bytes canon = fixture::Cr3WithExif({cmt1, cmt2, Bytes{}, gps}).bytes;
  CExifReader read;
  ASSERT_TRUE(read.ReadBytes(canon.data(), canon.size(), "C:\\DCIM\\IMG_0001.CR3"));
  ExpectSameReading(read, expected, false);
  ASSERT_EQ(read.BlockCount(), 3u);
  EXPECT_EQ(read.BlockStart(1), 1u);
  EXPECT_EQ(read.BlockStart(2), 2u);
  EXPECT_EQ(read.WalkedIfdsEnd() - read.WalkedIfdsBegin(), 3);

  // Lent sparingly, and with more than was asked: bytes kept from a fetch before the last are gone.
  for (std::size_t extra : {0, 4096}) {
    fixture::SparingSource source(canon.data(), canon.size(), extra);
    ASSERT_TRUE(read.ReadFrom(source, "C:\\DCIM\\IMG_0001.CR3"));
    ExpectSameReading(read, expected, false);
  }

  // Without CMT2 and CMT4 the IFD0 lines alone; with the GPS block alone, its lines after IFD0's.
  const Bytes alone = fixture::Cr3WithExif({cmt1, Bytes{}, Bytes{}, Bytes{}}).bytes;
  ASSERT_TRUE(read.ReadBytes(alone.data(), alone.size(), "x"));
  EXPECT_EQ(read.m_lines.size(), 1 + ifd0.size());
  EXPECT_EQ(read.BlockCount(), 1u) << "no walk in a block of its own";
  const Bytes gpsAlone = fixture::Cr3WithExif({cmt1, Bytes{}, Bytes{}, gps}).bytes;
  ASSERT_TRUE(read.ReadBytes(gpsAlone.data(), gpsAlone.size(), "x"));
  std::vector<std::string> ifd0AndGps(expected.m_lines.begin() + 1, expected.m_lines.begin() + 1 + ifd0.size());
  ifd0AndGps.insert(ifd0AndGps.end(), expected.m_lines.end() - static_cast<std::ptrdiff_t>(gpsIfd.size() + 1),
                    expected.m_lines.end());
  EXPECT_EQ(std::vector<std::string>(read.m_lines.begin() + 1, read.m_lines.end()), ifd0AndGps);
  EXPECT_EQ(read.BlockCount(), 2u);
  // With pointers in CMT1 the pointers have the say, and neither CMT2 nor CMT4 is listed a second
  // time.
  const Bytes pointed = fixture::Cr3WithExif(
                            {Tiff(order()).Ifd0(withPointers).ExifIfd(exif).GpsIfd(gpsIfd).Build(), cmt2, Bytes{}, gps})
                            .bytes;
  ASSERT_TRUE(read.ReadBytes(pointed.data(), pointed.size(), "x"));
  EXPECT_EQ(std::vector<std::string>(read.m_lines.begin() + 1, read.m_lines.end()),
            std::vector<std::string>(jpeg.m_lines.begin() + 1, jpeg.m_lines.end()));
  EXPECT_EQ(read.BlockCount(), 1u);

  // The thumbnail is IFD1's of CMT1: a thumbnail's tags in CMT2 count from that block's start, and
  // neither replace nor make one.
  const Bytes thumbnail = fixture::FakeJpeg(300);
  const Bytes withThumbnail = Tiff(order())
                                  .Ifd0(ifd0)
                                  .Ifd1({fixture::ThumbnailOffset(), fixture::ThumbnailLength(300)})
                                  .Thumbnail(thumbnail)
                                  .Build();
  const Bytes cmt2Thumbnail =
      Tiff(order()).Ifd0({fixture::Long(exif_tag::kThumbnailOffset, 8), fixture::Long(exif_tag::kThumbnailLength, 16)}).Build();
  const Bytes noThumbnail = fixture::Cr3WithExif({cmt1, cmt2Thumbnail, Bytes{}, Bytes{}}).bytes;
  ASSERT_TRUE(read.ReadBytes(noThumbnail.data(), noThumbnail.size(), "x"));
  EXPECT_EQ(read.m_thumbnailLength, 0);
  const Bytes itsOwn = fixture::Cr3WithExif({withThumbnail, cmt2Thumbnail, Bytes{}, Bytes{}}).bytes;
  ASSERT_TRUE(read.ReadBytes(itsOwn.data(), itsOwn.size(), "x"));
  ASSERT_EQ(read.m_thumbnailLength, 300);
  EXPECT_TRUE(std::equal(thumbnail.begin(), thumbnail.end(), read.m_thumbnail));
}

// Each container without an EXIF block fails the read, names itself and says why, and leaves
// nothing of the photo read before.
TEST_P(ContainersInBothOrders, ContainersWithoutExifFailAndSayWhy) {
  const Bytes tiff = fixture::CameraExif([&] {
                       fixture::CameraShot shot;
                       shot.order = order();
                       return shot;
                     }())
                         .Build();
  fixture::WebpLayout simple;
  simple.extended = false;
  fixture::HeifLayout apart;
  apart.extents = 2;
  apart.gapBetweenExtents = 100;
  Bytes bigTiff = WithMagic(tiff, 43);
  Bytes png = fixture::PngWithExif(tiff).bytes;
  png.resize(40);  // inside the first chunk after the signature
  struct Case {
    const char* name;
    Bytes file;
    ExifContainer container;
    LocatorFault fault;
  };
  const Case cases[] = {
      {"a HEIC without an Exif item", fixture::IsoBox("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0}), ExifContainer::kHeif,
       LocatorFault::kNoExif},
      {"an item in pieces apart", fixture::Flatten(fixture::HeifWithExif(tiff, apart)).bytes, ExifContainer::kHeif,
       LocatorFault::kUnsupported},
      {"BigTIFF", bigTiff, ExifContainer::kTiff, LocatorFault::kUnsupported},
      {"a PNG cut short", png, ExifContainer::kPng, LocatorFault::kTruncated},
      {"a simple WebP", fixture::WebpWithExif(tiff, simple).bytes, ExifContainer::kWebp, LocatorFault::kNoExif},
  };
  CExifReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ReadJpeg(reader, fixture::JpegWithApp1(tiff)));
    ASSERT_GT(reader.m_lines.size(), 1u);
    EXPECT_FALSE(reader.ReadBytes(c.file.data(), c.file.size(), "x"));
    EXPECT_EQ(reader.m_failure, ExifReadFailure::kNoExif);
    EXPECT_EQ(reader.m_container, c.container);
    EXPECT_EQ(reader.m_locatorFault, c.fault);
    EXPECT_TRUE(reader.m_lines.empty());
    EXPECT_EQ(reader.m_thumbnailLength, 0);
    EXPECT_EQ(reader.m_imageWidth, 0);
  }
  // A JPEG read after them says nothing of a container's fault.
  ASSERT_TRUE(ReadJpeg(reader, fixture::JpegWithApp1(tiff)));
  EXPECT_EQ(reader.m_container, ExifContainer::kJpeg);
  EXPECT_EQ(reader.m_locatorFault, LocatorFault::kNone);
}

// What a reader was lent, in all: a measure of what it read, whatever the source beneath lends.
class CountingSource final : public ByteSource {
 public:
  explicit CountingSource(ByteSource& inner) : inner_(inner) {}
  std::uint64_t lent() const { return lent_; }

  std::uint64_t Size() const override { return inner_.Size(); }
  LentBytes Fetch(std::uint64_t offset, std::size_t length) override {
    const LentBytes lent = inner_.Fetch(offset, length);
    lent_ += std::min(lent.length, length);
    return lent;
  }

 private:
  ByteSource& inner_;
  std::uint64_t lent_ = 0;
};

// A raw file as cameras lay it out: IFD0 first, then tens of megabytes of sensor data, then the
// Exif IFD, IFD1 and the thumbnail. Its pointers and offsets are past what a JPEG's limit on numbers
// allows and past what the reader's window holds, and are followed all the same, without the sensor
// data being read.
TEST_P(ContainersInBothOrders, RawFileIfdsFarIntoTheFileAreReadWhereTheyLie) {
  fixture::CameraShot shot;
  shot.order = order();
  shot.thumbnail = fixture::FakeJpeg(9000);
  // The sensor data as the values of one IFD0 entry, which the builder lays out before the Exif
  // IFD. Its count is past the entry limit, so that it has no line, near or far.
  const auto block = [&](std::uint32_t sensorData) {
    return fixture::CameraExif(shot)
        .Ifd0({fixture::Ascii(exif_tag::kMake, shot.make), fixture::Undefined(0xC634, Bytes(sensorData, 0x3C)),
               fixture::ExifPointer()})
        .Build();
  };
  const Bytes nearBlock = block(20000);
  const Bytes farBlock = block(24u << 20);
  CExifReader expected;
  ASSERT_TRUE(ReadJpeg(expected, fixture::JpegWithApp1(nearBlock)));
  ASSERT_GT(expected.m_lines.size(), 40u);
  ASSERT_EQ(expected.m_thumbnailLength, 9000);

  // Lines alike but for the two numbers that are places in the file: the pointer's and the
  // thumbnail's, each now as far in as the sensor data put it.
  const std::uint64_t shift = farBlock.size() - nearBlock.size();
  const auto expectFar = [&](const CExifReader& read, bool withThumbnail) {
    ASSERT_EQ(read.m_lines.size(), expected.m_lines.size());
    std::size_t moved = 0;
    for (std::size_t i = 1; i < read.m_lines.size(); ++i) {
      const std::string& line = expected.m_lines[i];
      if (line == read.m_lines[i]) continue;
      ++moved;
      const std::size_t number = line.rfind('\t') + 1;
      const std::uint64_t nearValue = std::stoull(line.substr(number));
      EXPECT_EQ(read.m_lines[i], line.substr(0, number) + std::to_string(nearValue + shift)) << i;
    }
    EXPECT_EQ(moved, 2u);
    EXPECT_EQ(read.m_imageWidth, expected.m_imageWidth);
    if (!withThumbnail) return;
    ASSERT_EQ(read.m_thumbnailLength, 9000);
    EXPECT_TRUE(std::equal(expected.m_thumbnail, expected.m_thumbnail + 9000, read.m_thumbnail));
  };

  CExifReader whole;
  ASSERT_TRUE(whole.ReadBytes(farBlock.data(), farBlock.size(), "C:\\DCIM\\IMG_0001.DNG"));
  EXPECT_EQ(whole.m_container, ExifContainer::kTiff);
  expectFar(whole, true);

  // Lent at most a megabyte at a time: the far IFDs are fetched where they lie.
  fixture::SparseFile sparse;
  sparse.size = farBlock.size();
  sparse.pieces.emplace_back(0, farBlock);
  fixture::SparseSource pieces(std::move(sparse));
  CountingSource counted(pieces);
  CExifReader fetched;
  ASSERT_TRUE(fetched.ReadFrom(counted, "C:\\DCIM\\IMG_0001.DNG"));
  expectFar(fetched, true);
  EXPECT_FALSE(pieces.askedPastEnd());
  EXPECT_LT(counted.lent(), 3u << 20) << "of a file of " << farBlock.size() << " bytes";

  // From disk, through the reader's one window of a segment's size.
  const std::string path = nativetest::TempPath("far_ifds.dng");
  fixture::WriteFile(path, farBlock);
  CExifReader fromFile;
  ASSERT_TRUE(fromFile.Read(path));
  expectFar(fromFile, true);
  std::remove(path.c_str());
}

}  // namespace
