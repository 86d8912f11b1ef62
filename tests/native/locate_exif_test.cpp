#include "exif/locate_exif.h"

#include <gtest/gtest.h>

#include <string>

#include "exif/cr3_locator.h"
#include "exif/heif_locator.h"
#include "exif/jpeg_locator.h"
#include "exif/png_locator.h"
#include "exif/raf_locator.h"
#include "exif/tiff_locator.h"
#include "exif/webp_locator.h"
#include "fixture/chunk_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/raw_builder.h"
#include "tests/native/locator_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;

ExifLocation Jpeg(ByteSource& source, LocatorNote*) { return LocateJpegExif(source); }

TEST(LocateExif, FirstBytesPickTheLocator) {
  const Bytes tiff = locatortest::SmallExif(ByteOrder::kMotorola);
  struct Row {
    Bytes file;
    ExifContainer container;
    const char* name;
    locatortest::Locator locator;
  };
  const Row rows[] = {
      {fixture::JpegWithApp1(tiff), ExifContainer::kJpeg, "JPEG", Jpeg},
      {fixture::Flatten(fixture::HeifWithExif(tiff)).bytes, ExifContainer::kHeif, "HEIF", LocateHeifExif},
      {tiff, ExifContainer::kTiff, "TIFF", LocateTiffExif},
      {fixture::Tiff(ByteOrder::kIntel).Magic(0x55).Build(), ExifContainer::kTiff, "TIFF", LocateTiffExif},
      {fixture::RafAround(fixture::JpegWithApp1(tiff)).bytes, ExifContainer::kRaf, "RAF", LocateRafExif},
      {fixture::Cr3WithExif(std::array<Bytes, 4>{tiff, Bytes{}, Bytes{}, Bytes{}}).bytes, ExifContainer::kCr3,
       "CR3", LocateCr3Exif},
      {fixture::PngWithExif(tiff).bytes, ExifContainer::kPng, "PNG", LocatePngExif},
      {fixture::WebpWithExif(tiff).bytes, ExifContainer::kWebp, "WebP", LocateWebpExif},
      // An MP4 video is sniffed as ISO base media; the HEIF locator finds no brand of its own.
      {fixture::IsoBox("ftyp", {'i', 's', 'o', 'm', 0, 0, 0, 0}), ExifContainer::kHeif, "HEIF",
       LocateHeifExif},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemorySource source(row.file.data(), row.file.size());
    const LocatedExif found = LocateExif(source);
    EXPECT_EQ(found.container, row.container);
    EXPECT_STREQ(ContainerName(found.container), row.name);
    locatortest::Located alone = locatortest::Run(row.locator, source);
    EXPECT_TRUE((locatortest::Located{found.location, found.note}) == alone);
  }
}

// Whatever is none of them is read as a JPEG, with what a JPEG read says of it.
TEST(LocateExif, UnknownFilesFailAsJpegReadsDo) {
  struct Row {
    Bytes file;
    ExifReadFailure failure;
  };
  const Row rows[] = {
      {{}, ExifReadFailure::kNotJpeg},
      {{'G', 'I', 'F', '8', '9', 'a'}, ExifReadFailure::kNotJpeg},
      {Bytes(40, 'x'), ExifReadFailure::kNotJpeg},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0}, ExifReadFailure::kNotJpeg},
      // a JPEG's start and nothing of its segments
      {{0xFF, 0xD8}, ExifReadFailure::kEndsBeforeExif},
  };
  for (const Row& row : rows) {
    MemorySource source(row.file.data(), row.file.size());
    const LocatedExif found = LocateExif(source);
    EXPECT_EQ(found.container, ExifContainer::kUnknown);
    EXPECT_STREQ(ContainerName(found.container), "");
    EXPECT_EQ(found.location.failure, row.failure);
    EXPECT_EQ(found.note.fault, LocatorFault::kNone);
  }
}

}  // namespace
