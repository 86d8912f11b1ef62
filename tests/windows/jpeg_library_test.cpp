// The libjpeg-turbo that the Windows programs link is our own cross build (scripts/build-deps),
// with SIMD code assembled by NASM for each architecture. A wrong object format or calling
// convention there links fine and only shows when pixels go through it, so these encode and decode
// real images through both of its interfaces.
#include <cstdio>

#include <jpeglib.h>
#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 96;  // wider than one SIMD block and not a multiple of 16 in height
constexpr int kHeight = 40;

std::vector<unsigned char> Gradient() {
  std::vector<unsigned char> rgb(kWidth * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &rgb[(y * kWidth + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / (kWidth - 1));
      p[1] = static_cast<unsigned char>(y * 255 / (kHeight - 1));
      p[2] = static_cast<unsigned char>(128);
    }
  }
  return rgb;
}

int LargestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    const int d = std::abs(int(a[i]) - int(b[i]));
    if (d > largest) largest = d;
  }
  return largest;
}

std::vector<unsigned char> CompressWithTurboJpeg(const std::vector<unsigned char>& rgb, int subsampling) {
  tjhandle handle = tjInitCompress();
  EXPECT_NE(handle, nullptr);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int result =
      tjCompress2(handle, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &jpeg, &size, subsampling, 95, 0);
  EXPECT_EQ(result, 0) << tjGetErrorStr2(handle);
  std::vector<unsigned char> out(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(handle);
  return out;
}

TEST(JpegLibrary, IsTheJpeg62Interface) { EXPECT_EQ(JPEG_LIB_VERSION, 62); }

TEST(JpegLibrary, TurboJpegRoundTripKeepsTheImage) {
  const std::vector<unsigned char> rgb = Gradient();
  for (int subsampling : {TJSAMP_444, TJSAMP_420}) {
    const std::vector<unsigned char> jpeg = CompressWithTurboJpeg(rgb, subsampling);
    ASSERT_GT(jpeg.size(), 100u);

    tjhandle handle = tjInitDecompress();
    ASSERT_NE(handle, nullptr);
    int width = 0, height = 0, sampling = -1, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height, &sampling, &colorspace),
              0);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(sampling, subsampling);
    std::vector<unsigned char> decoded(rgb.size());
    ASSERT_EQ(
        tjDecompress2(handle, jpeg.data(), jpeg.size(), decoded.data(), kWidth, 0, kHeight, TJPF_RGB, 0), 0)
        << tjGetErrorStr2(handle);
    tjDestroy(handle);
    EXPECT_LE(LargestDifference(rgb, decoded), 12) << "subsampling " << subsampling;
  }
}

// The viewer decodes with the jpeg62 interface; it must read what TurboJPEG wrote, as BGR.
TEST(JpegLibrary, Jpeg62DecodesToBgr) {
  const std::vector<unsigned char> rgb = Gradient();
  std::vector<unsigned char> jpeg = CompressWithTurboJpeg(rgb, TJSAMP_420);

  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  info.out_color_space = JCS_EXT_BGR;
  ASSERT_TRUE(jpeg_start_decompress(&info));
  ASSERT_EQ(int(info.output_width), kWidth);
  ASSERT_EQ(int(info.output_height), kHeight);
  ASSERT_EQ(info.output_components, 3);

  std::vector<unsigned char> bgr(rgb.size());
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = &bgr[info.output_scanline * kWidth * 3];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);

  std::vector<unsigned char> swapped(bgr.size());
  for (std::size_t i = 0; i < bgr.size(); i += 3) {
    swapped[i] = bgr[i + 2];
    swapped[i + 1] = bgr[i + 1];
    swapped[i + 2] = bgr[i];
  }
  EXPECT_LE(LargestDifference(rgb, swapped), 12);
  // Blue is constant and red varies across: in BGR order the first byte never moves.
  EXPECT_NEAR(bgr[0], 128, 6);
  EXPECT_NEAR(bgr[(kWidth - 1) * 3 + 2], 255, 10);
}

}  // namespace
