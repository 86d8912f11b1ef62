// The cross-built libheif (with libde265 and dav1d) and libwebp decode, under Windows, the pictures
// the native libraries encoded (kamvista-make-decoder-pictures): a HEIC turned by irot, an AVIF
// mirrored by imir, WebP lossy and lossless with alpha, compared pixel by pixel with their sources,
// and a path in code page 932 whose second character ends in the backslash byte.
//
//     picture_libraries_test.exe FOLDER [GoogleTest flags]
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixture/bgr_target.h"
#include "fixture/decoder_pictures.h"
#include "picture/heif_decode.h"
#include "picture/webp_decode.h"
#include "fixture/probing_target.h"
#include "tests/windows/exclusive_open.h"

namespace {

std::string g_folder;

using fixture::DecoderPicture;
using fixture::DecoderPictureFormat;

bool Decode(const DecoderPicture& p, const std::string& path, int n, picture::PixelTarget& target) {
  if (p.format == DecoderPictureFormat::kHeif)
    return picture::DecodeHeifFile(path.c_str(), picture::HeifImage::kPrimary, n, target, picture::kMaxPicturePixels,
                                   fixture::kDecoderPictureBackground);
  return picture::DecodeWebpFile(path.c_str(), n, target, picture::kMaxPicturePixels,
                                 fixture::kDecoderPictureBackground);
}

TEST(PictureLibraries, DecodeWhatTheNativeLibrariesEncoded) {
  for (const DecoderPicture& p : fixture::kDecoderPictures) {
    const std::string path = g_folder + "\\" + p.name;
    const auto shown = fixture::Oriented(fixture::DecoderPictureSource(p), p.orientation);
    for (auto [n, reduction] : {std::pair{1, 1}, {2, 2}, {8, 8}}) {
      SCOPED_TRACE(std::string(p.name) + ", n " + std::to_string(n));
      fixture::BgrTarget target;
      ASSERT_TRUE(Decode(p, path, n, target));
      const int difference = fixture::LargestInsideDifference(
          target.Rows(), fixture::Expected(shown, fixture::kDecoderPictureBackground, reduction), n == 1 ? 4 : 1);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, p.tolerance);
    }
    const auto size = p.format == DecoderPictureFormat::kHeif ? picture::HeifFileSize(path.c_str())
                                                              : picture::WebpFileSize(path.c_str());
    ASSERT_TRUE(size) << p.name;
    EXPECT_EQ(size->width, shown.width) << p.name;
    EXPECT_EQ(size->height, shown.height) << p.name;
  }
}

// libheif and libwebp cannot stop once they decode: each file is read whole and let go of first, so
// that the photo's table can be read meanwhile. The check's own sight: a file held open is seen so.
TEST(PictureLibraries, TheFileIsLetGoOfBeforeTheDecode) {
  for (const DecoderPicture& p : fixture::kDecoderPictures) {
    const std::string path = g_folder + "\\" + p.name;
    {
      std::ifstream held(path, std::ios::binary);
      EXPECT_FALSE(wintest::OpensForItselfAlone(path)) << p.name;
    }
    fixture::BgrTarget target;
    fixture::ProbingTarget check(target, [&] { return wintest::OpensForItselfAlone(path); });
    ASSERT_TRUE(Decode(p, path, 2, check)) << p.name;
    EXPECT_TRUE(check.asked) << p.name;
    EXPECT_TRUE(check.answer) << p.name << ": still held open";
  }
}

TEST(PictureLibraries, PathsAreInCodePage932) {
  char temp[MAX_PATH];
  ASSERT_NE(GetTempPathA(MAX_PATH, temp), 0u);
  for (const DecoderPicture& p : fixture::kDecoderPictures) {
    std::ifstream in(g_folder + "\\" + p.name, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << p.name;
    // "表示" and the picture's extension: 表 is 95 5C.
    const std::string name = std::string(p.name);
    const std::string path = std::string(temp) + "\x95\x5C\x8E\xA6" + name.substr(name.find('.'));
    {
      std::ofstream out(path, std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      ASSERT_TRUE(out.good()) << p.name;
    }
    fixture::BgrTarget target;
    EXPECT_TRUE(Decode(p, path, 1, target)) << p.name;
    EXPECT_EQ(target.calls, 1) << p.name;
    DeleteFileA(path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_libraries_test.exe FOLDER\n");
    return 2;
  }
  g_folder = argv[1];
  return RUN_ALL_TESTS();
}
