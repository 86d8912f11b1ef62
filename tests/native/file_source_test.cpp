#include "picture/file_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/jpeg_writer.h"
#include "picture/jpeg_decode.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::Bytes;
using fixture::JpegPicture;

// Detail everywhere, as in a photo: entropy-coded data that fills many blocks of any size.
JpegPicture Noise(int width, int height, bool progressive) {
  JpegPicture picture;
  picture.width = width;
  picture.height = height;
  picture.quality = 90;
  picture.progressive = progressive;
  picture.pixel = [](int x, int y, std::uint8_t* rgb) {
    for (std::uint32_t c = 0; c < 3; ++c) {
      const std::uint32_t noise = fixture::PixelHash(x, y, c) % 64;
      rgb[c] = static_cast<std::uint8_t>((x * 3 + y * 2) / 4 + noise);
    }
  };
  return picture;
}

struct Decoded {
  bool ok = false;
  int warnings = 0;
  std::vector<std::uint8_t> pixels;  // bottom-up BGR rows, padded as a DIB's
};

// The library's own decode in one go, with the settings of ours, the source attached by `attach`.
// Only well-formed files come here: the library's stock error exit ends the test program.
Decoded OneGo(const std::string& path, int n,
              const std::function<void(j_decompress_ptr, std::FILE*)>& attach) {
  Decoded result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return result;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  attach(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned>(picture::ReductionFor(n));
  cinfo.dct_method = JDCT_IFAST;
  cinfo.do_fancy_upsampling = FALSE;
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const std::size_t stride = picture::StrideOf(static_cast<int>(cinfo.output_width));
  result.pixels.assign(stride * cinfo.output_height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &result.pixels[stride * (cinfo.output_height - 1 - cinfo.output_scanline)];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  result.warnings = static_cast<int>(err.num_warnings);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  result.ok = true;
  return result;
}

void LibrarysOwnSource(j_decompress_ptr cinfo, std::FILE* file) { jpeg_stdio_src(cinfo, file); }

// Zeroed as OneGo's rows are: the bytes that pad a row to its stride are no decoder's to write.
class Target : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int, int height, std::size_t stride) override {
    pixels.assign(stride * static_cast<std::size_t>(height), 0);
    return pixels.data();
  }
  std::vector<std::uint8_t> pixels;
};

class FileSourceTest : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(m_path.c_str()); }
  void Write(const Bytes& bytes) { fixture::WriteFile(m_path, bytes); }
  Decoded Through(std::size_t capacity, int n = 1) {
    std::vector<JOCTET> buffer(capacity);
    return OneGo(m_path, n, [&](j_decompress_ptr cinfo, std::FILE* file) {
      picture::UseFileSource(cinfo, file, buffer.data(), buffer.size());
    });
  }

  std::string m_path = nativetest::TempPath("file_source_test.jpg");
};

// Block edges fall anywhere: inside the EXIF block that the library skips, inside a marker, between
// two bytes of a Huffman code. Whatever the block size, the pixels are the library's own.
TEST_F(FileSourceTest, AnyBlockSizeGivesTheLibrarysOwnPixels) {
  fixture::CameraShot shot;
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(160, 120));
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    Write(fixture::CameraPhotoFile(shot, Noise(200, 150, progressive)));
    const Decoded expected = OneGo(m_path, 1, LibrarysOwnSource);
    ASSERT_TRUE(expected.ok);
    for (std::size_t capacity :
         {std::size_t{2}, std::size_t{3}, std::size_t{777}, std::size_t{4096}, picture::kFileBlockBytes}) {
      SCOPED_TRACE(capacity);
      const Decoded ours = Through(capacity);
      ASSERT_TRUE(ours.ok);
      EXPECT_EQ(ours.warnings, 0);
      EXPECT_TRUE(ours.pixels == expected.pixels);
    }
  }
}

// A file cut short ends the picture with the warnings of the library's stdio source; a marker whose
// length runs past the end stops its skip there, with one warning rather than one for every two
// bytes left to skip.
TEST_F(FileSourceTest, TheEndOfTheFileWarnsOnceAndEndsThePicture) {
  const Bytes whole = fixture::EncodeJpeg(Noise(64, 48, false));
  Write(Bytes(whole.begin(), whole.begin() + whole.size() * 2 / 3));
  for (std::size_t capacity : {std::size_t{16}, picture::kFileBlockBytes}) {
    SCOPED_TRACE(capacity);
    const Decoded cut = Through(capacity);
    const Decoded expected = OneGo(m_path, 1, LibrarysOwnSource);
    ASSERT_TRUE(cut.ok);
    EXPECT_GE(cut.warnings, 1);
    EXPECT_EQ(cut.warnings, expected.warnings);
    EXPECT_TRUE(cut.pixels == expected.pixels);
  }

  // SOI, then an APP1 that claims 64 KiB of a file of 12 bytes: no picture.
  Write({0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0});
  for (std::size_t capacity : {std::size_t{4}, picture::kFileBlockBytes}) {
    SCOPED_TRACE(capacity);
    Target target;
    std::vector<JOCTET> buffer(capacity);
    std::FILE* file = std::fopen(m_path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    picture::UseFileSource(&cinfo, file, buffer.data(), buffer.size());
    EXPECT_EQ(jpeg_read_header(&cinfo, FALSE), JPEG_HEADER_TABLES_ONLY) << "end of image before any frame";
    EXPECT_EQ(err.num_warnings, 1);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
  }
}

// The decoder's file path: the library's own output at every reduction, for photos in one scan and
// in many (read through the library's buffered mode, a row of blocks at a time).
TEST_F(FileSourceTest, DecodingAFileGivesTheLibrarysOwnOutputAtEveryReduction) {
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    Write(fixture::EncodeJpeg(Noise(203, 150, progressive)));
    for (int n : {1, 2, 3, 4, 8}) {
      SCOPED_TRACE(n);
      Target target;
      ASSERT_TRUE(picture::DecodeJpegFile(m_path.c_str(), n, target));
      EXPECT_TRUE(target.pixels == OneGo(m_path, n, LibrarysOwnSource).pixels);
    }
  }
}

}  // namespace
