// WebP files encoded here by Debian's libwebp, decoded by DecodeWebpFile: lossy and lossless, each
// reduction, alpha on the background, the pixel bound and damaged files.
#include "picture/webp_decode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "exif/file_byte_source.h"
#include "fixture/bgr_target.h"
#include "fixture/probing_target.h"
#include "fixture/webp_writer.h"
#include "tests/native/open_files.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::BgrTarget;
using fixture::Bytes;
using fixture::Expected;
using fixture::LargestInsideDifference;
using fixture::QuadrantPicture;
using picture::DecodeWebpFile;

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::string Written(const std::string& name, const Bytes& bytes) {
  const std::string path = nativetest::TempPath(name);
  fixture::WriteFile(path, bytes);
  return path;
}

TEST(WebpDecode, LossyAndLosslessAtEachReduction) {
  const auto source = QuadrantPicture(64, 48);
  struct Case {
    const char* what;
    Bytes file;
    int tolerance;
  } cases[] = {
      {"lossy", fixture::EncodeWebpLossy(source), 10},
      {"lossless", fixture::EncodeWebpLossless(source), 1},
  };
  for (const Case& c : cases) {
    const std::string path = Written("quadrants.webp", c.file);
    for (auto [n, reduction] : {std::pair{1, 1}, {2, 2}, {3, 2}, {4, 4}, {8, 8}}) {
      SCOPED_TRACE(std::string(c.what) + ", n " + std::to_string(n));
      BgrTarget target;
      ASSERT_TRUE(DecodeWebpFile(path.c_str(), n, target));
      const auto want = Expected(source, kWhite, reduction);
      EXPECT_EQ(target.stride, picture::StrideOf(want.width));
      const int difference = LargestInsideDifference(target.Rows(), want, n == 1 ? 4 : 1);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, c.tolerance);
    }
    const auto size = picture::WebpFileSize(path.c_str());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 64);
    EXPECT_EQ(size->height, 48);
  }
}

// The decode does not stop once begun: the file is read whole and let go of first, with alpha and
// without.
TEST(WebpDecode, TheFileIsLetGoOfBeforeTheDecode) {
  for (const Bytes& file : {fixture::EncodeWebpLossy(QuadrantPicture(64, 48)),
                            fixture::EncodeWebpLossless(QuadrantPicture(64, 48, true))}) {
    const std::string path = Written("held.webp", file);
    nativetest::ExpectHeldOpenSeesAnOpenFile(path);
    BgrTarget target;
    fixture::ProbingTarget check(target, [&] { return nativetest::HeldOpen(path); });
    ASSERT_TRUE(DecodeWebpFile(path.c_str(), 2, check));
    EXPECT_TRUE(check.asked);
    EXPECT_FALSE(check.answer) << "held open";
  }
}

// While a photo's reader has a file open (FileOpenLock), the decode on another thread waits to open
// its own; once the reader is done it goes on.
TEST(WebpDecode, TheFileIsOpenedOnlyWhileNoReaderHasOne) {
  const std::string path = Written("waiting.webp", fixture::EncodeWebpLossy(QuadrantPicture(64, 48)));
  std::unique_lock<std::mutex> reading(FileOpenLock());
  BgrTarget target;
  fixture::ProbingTarget check(target, [] { return true; });
  bool decoded = false;
  std::thread decode([&] { decoded = DecodeWebpFile(path.c_str(), 1, check); });
  // Ample for a picture this small, were the decode not waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(check.asked) << "decoded while a reader had a file open";
  reading.unlock();
  decode.join();
  EXPECT_TRUE(decoded);
  EXPECT_TRUE(check.asked);
}

TEST(WebpDecode, AlphaIsDrawnOnTheBackground) {
  const auto source = QuadrantPicture(64, 48, true);
  const std::string path = Written("alpha.webp", fixture::EncodeWebpLossless(source));
  for (std::uint32_t background : {0xFFFFFFu, 0x000000u, 0x3366CCu}) {
    for (auto [n, reduction] : {std::pair{1, 1}, {2, 2}, {8, 8}}) {
      SCOPED_TRACE(std::to_string(background) + ", n " + std::to_string(n));
      BgrTarget target;
      ASSERT_TRUE(DecodeWebpFile(path.c_str(), n, target, picture::kMaxPicturePixels, background));
      const int difference =
          LargestInsideDifference(target.Rows(), Expected(source, background, reduction), n == 1 ? 2 : 1);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, 2);
    }
  }
}

// A lossless file whose VP8L header declares another size: the decoder sees it before any pixel data.
Bytes DeclaringSize(Bytes webp, int width, int height) {
  // RIFF header (12), "VP8L" and its length (8), the signature byte 0x2F, then 14 bits of width - 1,
  // 14 of height - 1, little-endian.
  const std::uint32_t bits = static_cast<std::uint32_t>(width - 1) | (static_cast<std::uint32_t>(height - 1) << 14) |
                             (webp[21 + 3] & 0xF0u) << 24;
  for (int i = 0; i < 4; ++i) webp[21 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return webp;
}

TEST(WebpDecode, PixelBoundIsCheckedBeforeDecoding) {
  const Bytes lossless = fixture::EncodeWebpLossless(QuadrantPicture(64, 48));
  ASSERT_EQ(std::string(lossless.begin() + 12, lossless.begin() + 16), "VP8L");
  struct Case {
    const char* what;
    Bytes file;
    std::uint64_t maxPixels;
    bool decodes;
  } cases[] = {
      {"at the bound", lossless, 64 * 48, true},
      {"one pixel past it", lossless, 64 * 48 - 1, false},
      {"16383 x 16383 declared", DeclaringSize(lossless, 16383, 16383), picture::kMaxPicturePixels, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Written("bound.webp", c.file);
    BgrTarget target;
    EXPECT_EQ(DecodeWebpFile(path.c_str(), 1, target, c.maxPixels), c.decodes);
    EXPECT_EQ(target.calls, c.decodes ? 1 : 0);
  }
}

TEST(WebpDecode, DamagedFilesFailCleanly) {
  const Bytes webp = fixture::EncodeWebpLossy(QuadrantPicture(64, 48));
  std::vector<std::pair<std::string, Bytes>> cases = {
      {"empty", {}},
      {"a JPEG", {0xFF, 0xD8, 0xFF, 0xD9}},
      {"RIFF of another kind", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
  };
  // (Not the last byte: it may be the chunk's padding, which the picture does not need.)
  for (std::size_t length : {std::size_t{12}, std::size_t{30}, webp.size() / 2, webp.size() - 8})
    cases.push_back({"cut at " + std::to_string(length), Bytes(webp.begin(), webp.begin() + length)});
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    const std::string path = Written("damaged.webp", bytes);
    BgrTarget target;
    EXPECT_FALSE(DecodeWebpFile(path.c_str(), 1, target));
  }
  BgrTarget target;
  EXPECT_FALSE(DecodeWebpFile(nativetest::TempPath("missing.webp").c_str(), 1, target));
  EXPECT_FALSE(picture::WebpFileSize(nativetest::TempPath("missing.webp").c_str()));
}

}  // namespace
