#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "exif/raf_locator.h"
#include "exif/subrange_source.h"
#include "exif/tiff_locator.h"
#include "fixture/jpeg_writer.h"
#include "fixture/raw_builder.h"
#include "tests/native/locator_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using locatortest::ExpectBlock;
using locatortest::ExpectFault;
using locatortest::Locate;
using locatortest::Located;
using locatortest::LocateSparse;
using locatortest::PutBigEndianAt;

// The TIFF data of a raw file: IFD0, an Exif IFD, and strips of sensor data after them.
Bytes RawTiff(ByteOrder order, std::uint16_t magic) {
  using namespace fixture;
  Bytes file = Tiff(order)
                   .Ifd0({Ascii(0x010F, "KAMVISTA"), Long(0x0111, 4096), Long(0x0117, 1000), ExifPointer()})
                   .ExifIfd({Rational(0x829A, 1, 250)})
                   .Magic(magic)
                   .Build();
  file.resize(file.size() + 1000, 0x42);
  return file;
}

TEST(TiffLocator, TheFileIsTheBlockWhateverItsMagic) {
  struct Row {
    const char* name;
    ByteOrder order;
    std::uint16_t magic;
    const char head[5];
  };
  const Row rows[] = {
      {"TIFF, DNG, CR2, NEF, ARW, PEF", ByteOrder::kIntel, 42, "II*\0"},
      {"TIFF, NEF, PEF big-endian", ByteOrder::kMotorola, 42, "MM\0*"},
      {"ORF", ByteOrder::kIntel, 0x4F52, "IIRO"},
      {"ORF of older cameras", ByteOrder::kIntel, 0x5352, "IIRS"},
      {"ORF big-endian", ByteOrder::kMotorola, 0x4F52, "MMOR"},
      {"RW2", ByteOrder::kIntel, 0x0055, "IIU\0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Bytes file = RawTiff(row.order, row.magic);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), std::string(row.head, 4));
    const Located found = Locate(LocateTiffExif, file);
    ExpectBlock(found, file, 0, file, file.size());
    EXPECT_EQ(found.note.tiffMagic, row.magic);
  }
}

TEST(TiffLocator, RefusesWhatItCannotRead) {
  struct Row {
    const char* name;
    Bytes file;
    LocatorFault fault;
  };
  const Row rows[] = {
      {"BigTIFF", {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, LocatorFault::kUnsupported},
      {"BigTIFF big-endian",
       {'M', 'M', 0, 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       LocatorFault::kUnsupported},
      {"another magic", {'I', 'I', 44, 0, 8, 0, 0, 0}, LocatorFault::kNotContainer},
      {"mixed marks", {'I', 'M', 42, 0, 8, 0, 0, 0}, LocatorFault::kNotContainer},
      {"a header cut short", {'M', 'M', 0, 42, 0, 0}, LocatorFault::kTruncated},
      {"three bytes", {'I', 'I', 42}, LocatorFault::kNotContainer},
      {"nothing", {}, LocatorFault::kNotContainer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectFault(Locate(LocateTiffExif, row.file), row.fault);
  }
}

// A raw file of tens of gigabytes is located from its header alone.
TEST(TiffLocator, ReadsOnlyTheHeaderOfAHugeFile) {
  fixture::SparseFile file;
  file.size = std::uint64_t{40} << 30;
  file.pieces.emplace_back(0, RawTiff(ByteOrder::kIntel, 42));
  fixture::SparseSource source(file);
  LocatorNote note;
  const ExifLocation location = LocateTiffExif(source, &note);
  EXPECT_EQ(location.failure, ExifReadFailure::kNone);
  EXPECT_EQ(location.tiffLength, file.size);
  EXPECT_LE(source.fetches(), 2u);
  EXPECT_FALSE(source.askedPastEnd());
}

Bytes Preview(const Bytes& tiff, bool jfif = false) {
  fixture::JpegPicture picture = fixture::Solid(32, 24, 200, 100, 50);
  picture.jfif = jfif;
  picture.app1 = {'E', 'x', 'i', 'f', 0, 0};
  picture.app1.insert(picture.app1.end(), tiff.begin(), tiff.end());
  return fixture::EncodeJpeg(picture);
}

TEST(RafLocator, FindsThePreviewsExif) {
  for (ByteOrder order : locatortest::kBothOrders) {
    SCOPED_TRACE(locatortest::OrderName(order));
    const Bytes tiff = locatortest::SmallExif(order);
    const fixture::RafFile file = fixture::RafAround(Preview(tiff));
    // SOI, the APP1 marker and length, "Exif\0\0"; the JPEG locator lets the walker read the two bytes
    // after the segment too.
    ExpectBlock(Locate(LocateRafExif, file.bytes), file.bytes, file.previewOffset + 12, tiff,
                tiff.size() + 2);
  }
}

TEST(RafLocator, BadPreviewsEndInTheirFault) {
  const Bytes tiff = locatortest::SmallExif(ByteOrder::kIntel);
  struct Row {
    const char* name;
    Bytes preview;
    std::function<void(Bytes&)> patch;
    LocatorFault fault;
  };
  const auto keep = [](Bytes&) {};
  const Row rows[] = {
      {"a preview without EXIF", fixture::EncodeJpeg(fixture::Solid(8, 8, 0, 0, 0)), keep,
       LocatorFault::kNoExif},
      {"no preview", Preview(tiff),
       [](Bytes& b) { PutBigEndianAt(b, raf_layout::kPreviewLengthField, 0, 4); }, LocatorFault::kNoExif},
      {"a preview past the end", Preview(tiff),
       [](Bytes& b) { PutBigEndianAt(b, raf_layout::kPreviewOffsetField, b.size(), 4); },
       LocatorFault::kBadOffset},
      {"a preview cut short", Preview(tiff), [](Bytes& b) { b.resize(148 + 8); }, LocatorFault::kTruncated},
      // "Exif" and its zero byte whole, the pad byte and the TIFF data gone.
      {"a preview cut right after its identifier", Preview(tiff), [](Bytes& b) { b.resize(148 + 11); },
       LocatorFault::kTruncated},
      {"an APP1 too short for its identifier", Preview(tiff),
       [](Bytes& b) { PutBigEndianAt(b, 148 + 4, 7, 2); }, LocatorFault::kBadSize},
      {"a header cut short", Preview(tiff), [](Bytes& b) { b.resize(86); }, LocatorFault::kTruncated},
      {"another signature", Preview(tiff), [](Bytes& b) { b[0] = 'X'; }, LocatorFault::kNotContainer},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes file = fixture::RafAround(row.preview).bytes;
    row.patch(file);
    ExpectFault(Locate(LocateRafExif, file), row.fault);
  }
}

// The walker reads the preview's bytes only, even where its segment says it goes on.
TEST(RafLocator, BlockEndsWithThePreview) {
  const Bytes tiff = locatortest::SmallExif(ByteOrder::kMotorola);
  fixture::RafFile file = fixture::RafAround(fixture::JpegWithApp1(tiff));
  PutBigEndianAt(file.bytes, raf_layout::kPreviewLengthField, 40, 4);
  const Located found = Locate(LocateRafExif, file.bytes);
  ASSERT_TRUE(found.found());
  EXPECT_EQ(found.location.tiffOffset, file.previewOffset + 12);
  EXPECT_EQ(found.location.tiffLength, 40u - 12u);
}

TEST(SubrangeSource, LendsOnlyItsStretchWithOffsetsFromItsStart) {
  Bytes outer(100);
  for (std::size_t i = 0; i < outer.size(); ++i) outer[i] = static_cast<std::uint8_t>(i);
  fixture::SparingSource source(outer.data(), outer.size(), 50);
  struct Row {
    std::uint64_t start, length;
    std::uint64_t size;
  };
  const Row rows[] = {{10, 20, 20}, {90, 20, 10}, {100, 5, 0}, {200, 5, 0}, {0, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    SubrangeSource stretch(source, row.start, row.length);
    EXPECT_EQ(stretch.Size(), row.size);
    for (std::uint64_t at : {std::uint64_t{0}, std::uint64_t{5}, row.size}) {
      const LentBytes lent = stretch.Fetch(at, 8);
      EXPECT_EQ(lent.length, at < row.size ? row.size - at : 0u);  // the outer source lends more
      for (std::size_t i = 0; i < lent.length; ++i) EXPECT_EQ(lent.data[i], row.start + at + i);
    }
  }
}

}  // namespace
