// Which decoder a file's picture goes to, by its first bytes, and the size its header declares.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "exif/byte_source.h"
#include "exif/locate_exif.h"
#include "fixture/camera_exif.h"
#include "fixture/chunk_builder.h"
#include "fixture/isobmff_builder.h"
#include "fixture/jpeg_writer.h"
#include "fixture/picture_writers.h"
#include "picture/picture_format.h"
#include "tests/native/temp_path.h"

namespace {

using picture::PictureDecoder;

fixture::Bytes Png(int width, int height) {
  fixture::PngPicture png;
  png.width = width;
  png.height = height;
  png.pixel = fixture::QuadrantPixels(width, height);
  return fixture::EncodePng(png);
}

fixture::Bytes Gif(int width, int height, int frames = 1) {
  fixture::GifPicture gif;
  gif.width = width;
  gif.height = height;
  for (int i = 0; i < frames; ++i) gif.frames.push_back(fixture::QuadrantPixels(width, height));
  return fixture::EncodeGif(gif);
}

fixture::Bytes Tiff(int width, int height, bool motorola) {
  fixture::TiffPicture tiff;
  tiff.width = width;
  tiff.height = height;
  tiff.motorola = motorola;
  tiff.pixel = fixture::QuadrantPixels(width, height);
  return fixture::EncodeTiff(tiff);
}

fixture::Bytes Cut(fixture::Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

PictureDecoder DecoderOf(const fixture::Bytes& bytes, const std::string& name) {
  MemorySource source(bytes.data(), bytes.size());
  const bool gif = picture::IsGif(source);
  return picture::DecoderFor(SniffContainer(source), gif, name);
}

std::optional<picture::PixelSize> SizeOf(const fixture::Bytes& bytes) {
  MemorySource source(bytes.data(), bytes.size());
  return picture::DeclaredSize(source);
}

TEST(PictureDecoder, ByTheFirstBytesAndForTiffHeadsByTheName) {
  const fixture::Bytes tiff = fixture::CameraExif(fixture::CameraShot{}).Build();
  const fixture::Bytes heif = fixture::Flatten(fixture::HeifWithExif(tiff)).bytes;
  fixture::Bytes notGif = Gif(4, 4);
  notGif[4] = '8';  // "GIF88a"
  struct Case {
    const char* what;
    fixture::Bytes bytes;
    const char* name;
    PictureDecoder expected;
  };
  const Case cases[] = {
      {"JPEG", fixture::EncodeJpeg(fixture::Quadrants(8, 8)), "a.jpg", PictureDecoder::kJpeg},
      {"PNG", Png(4, 4), "a.png", PictureDecoder::kWic},
      {"PNG named .jpg", Png(4, 4), "a.jpg", PictureDecoder::kWic},
      {"GIF", Gif(4, 4), "a.gif", PictureDecoder::kWic},
      {"not quite a GIF", notGif, "a.gif", PictureDecoder::kJpeg},
      {"TIFF", Tiff(4, 4, false), "a.tif", PictureDecoder::kWic},
      {"TIFF, upper case", Tiff(4, 4, true), "C:\\A.TIFF", PictureDecoder::kWic},
      {"a raw file's TIFF head", tiff, "a.dng", PictureDecoder::kJpeg},
      {"a raw file's TIFF head named .tif.nef", tiff, "a.tif.nef", PictureDecoder::kJpeg},
      {"HEIF", heif, "a.heic", PictureDecoder::kHeif},
      {"HEIF named .png", heif, "a.png", PictureDecoder::kHeif},
      {"WebP", fixture::WebpWithExif(tiff).bytes, "a.webp", PictureDecoder::kWebp},
      {"nothing", {}, "a.png", PictureDecoder::kJpeg},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecoderOf(c.bytes, c.name), c.expected);
  }
}

TEST(DeclaredSize, OfPngGifAndTiffHeaders) {
  fixture::Bytes wideFrame = Gif(20, 10, 2);
  // The first image, after the 13-byte screen and an 8-byte control extension: its width.
  ASSERT_EQ(wideFrame[21], 0x2C);
  wideFrame[26] = 300 & 0xFF;
  wideFrame[27] = 300 >> 8;
  fixture::Bytes zeroWide = Png(3, 2);
  for (int i = 16; i < 20; ++i) zeroWide[i] = 0;
  fixture::Bytes farIfd = Tiff(5, 4, false);
  farIfd[7] = 0x70;  // IFD0 far past the end

  struct Case {
    const char* what;
    fixture::Bytes bytes;
    int width, height;  // 0: nothing declared
  };
  const Case cases[] = {
      {"PNG", Png(40, 30), 40, 30},
      {"PNG declaring 60000 x 60000", fixture::PngDeclaring(60000, 60000), 60000, 60000},
      {"PNG of width 0", zeroWide, 0, 0},
      {"PNG cut inside IHDR", Cut(Png(40, 30), 22), 0, 0},
      {"GIF", Gif(20, 10), 20, 10},
      {"GIF whose first image is wider than its screen", wideFrame, 300, 10},
      {"GIF cut before its first image", Cut(Gif(20, 10), 25), 0, 0},
      {"TIFF, Intel", Tiff(5, 4, false), 5, 4},
      {"TIFF, Motorola", Tiff(7, 3, true), 7, 3},
      {"TIFF whose IFD0 lies past the end", farIfd, 0, 0},
      {"JPEG", fixture::EncodeJpeg(fixture::Quadrants(8, 8)), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = SizeOf(c.bytes);
    if (c.width == 0) {
      EXPECT_FALSE(size.has_value());
      continue;
    }
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  EXPECT_GT(std::uint64_t{60000} * 60000, picture::kMaxSystemPicturePixels);
}

TEST(DeclaredSize, OfAFileAndItsDecoder) {
  const std::string path = nativetest::TempPath("declared.tiff");
  const fixture::Bytes bytes = Tiff(9, 6, true);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  const auto size = picture::DeclaredFileSize(path.c_str());
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 9);
  EXPECT_EQ(size->height, 6);
  EXPECT_EQ(picture::DecoderForFile(path.c_str()), PictureDecoder::kWic);
  std::remove(path.c_str());
  EXPECT_FALSE(picture::DeclaredFileSize(path.c_str()).has_value());
  EXPECT_EQ(picture::DecoderForFile(path.c_str()), PictureDecoder::kJpeg);
}

}  // namespace
