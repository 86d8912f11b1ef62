// PNG, GIF and TIFF through the system's imaging component: pixels, reduction, alpha on the
// background, 16-bit samples, and the files refused before the component reads them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture/container_file.h"
#include "fixture/jpeg_writer.h"
#include "fixture/picture_writers.h"
#include "fixture/probing_target.h"
#include "picture/jpeg_decode.h"
#include "picture/picture_format.h"
#include "tests/windows/exclusive_open.h"
#include "tests/windows/win_test_support.h"
#include "wic/wic_decode.h"

namespace {

using fixture::Bytes;

struct Target : picture::PixelTarget {
  std::uint8_t* Allocate(int w, int h, std::size_t s) override {
    ++allocations;
    width = w;
    height = h;
    stride = s;
    pixels.assign(s * static_cast<std::size_t>(h), 0);
    return pixels.data();
  }
  // Red, green, blue of (x, y) from the top-left.
  COLORREF At(int x, int y) const {
    const std::uint8_t* p = pixels.data() + stride * static_cast<std::size_t>(height - 1 - y) + 3 * x;
    return RGB(p[2], p[1], p[0]);
  }
  int allocations = 0;
  int width = 0, height = 0;
  std::size_t stride = 0;
  std::vector<std::uint8_t> pixels;
};

std::string Write(const std::string& name, const Bytes& bytes) {
  const std::string path = wintest::TempFolder() + "kamvista wic " + name;
  fixture::WriteFile(path, bytes);
  return path;
}

void ExpectColour(COLORREF actual, COLORREF expected, int tolerance = 1) {
  EXPECT_NEAR(GetRValue(actual), GetRValue(expected), tolerance);
  EXPECT_NEAR(GetGValue(actual), GetGValue(expected), tolerance);
  EXPECT_NEAR(GetBValue(actual), GetBValue(expected), tolerance);
}

fixture::RgbaPixel Solid(std::uint16_t r, std::uint16_t g, std::uint16_t b, std::uint16_t a = 65535) {
  return [=](int, int, std::uint16_t* rgba) {
    rgba[0] = r;
    rgba[1] = g;
    rgba[2] = b;
    rgba[3] = a;
  };
}

Bytes Png(int width, int height, int depth, bool alpha, fixture::RgbaPixel pixel) {
  fixture::PngPicture png;
  png.width = width;
  png.height = height;
  png.bitDepth = depth;
  png.alpha = alpha;
  png.pixel = std::move(pixel);
  return fixture::EncodePng(png);
}

constexpr std::uint32_t kBackground = 0x336699;

// Each format at each reduction: the decoded size as the JPEG decoder's, the quadrants where they are.
TEST(WicDecode, EveryFormatAtEveryReductionShowsItsQuadrants) {
  const int w = 83, h = 61;
  fixture::GifPicture gif;
  gif.width = w;
  gif.height = h;
  gif.frames = {fixture::QuadrantPixels(w, h), Solid(0, 0, 0)};  // the first frame is the one shown
  fixture::TiffPicture intel{w, h, false, fixture::QuadrantPixels(w, h)};
  fixture::TiffPicture motorola{w, h, true, fixture::QuadrantPixels(w, h)};
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"rgb.png", Png(w, h, 8, false, fixture::QuadrantPixels(w, h))},
      {"rgba.png", Png(w, h, 8, true, fixture::QuadrantPixels(w, h))},
      {"rgb16.png", Png(w, h, 16, false, fixture::QuadrantPixels(w, h))},
      {"rgba16.png", Png(w, h, 16, true, fixture::QuadrantPixels(w, h))},
      {"two frames.gif", fixture::EncodeGif(gif)},
      {"intel.tif", fixture::EncodeTiff(intel)},
      {"motorola.tif", fixture::EncodeTiff(motorola)},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.bytes);
    EXPECT_EQ(picture::DecoderForFile(path.c_str()), picture::PictureDecoder::kWic) << c.name;
    for (int n : {1, 3, 4, 8}) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << n);
      Target target;
      ASSERT_TRUE(DecodeWicFile(path.c_str(), n, target, picture::kMaxSystemPicturePixels, kBackground));
      const picture::PixelSize size = picture::ReducedSize(w, h, n);
      ASSERT_EQ(target.width, size.width);
      ASSERT_EQ(target.height, size.height);
      EXPECT_EQ(target.stride, picture::StrideOf(size.width));
      const int x0 = 1, y0 = 1, x1 = size.width - 2, y1 = size.height - 2;
      ExpectColour(target.At(x0, y0), RGB(255, 0, 0));
      ExpectColour(target.At(x1, y0), RGB(0, 255, 0));
      ExpectColour(target.At(x0, y1), RGB(0, 0, 255));
      ExpectColour(target.At(x1, y1), RGB(255, 255, 255));
    }
    DeleteFileA(path.c_str());
  }
}

// The component cannot stop once it decodes: the file is read whole and let go of first, so that
// the photo's table can be read meanwhile. The check's own sight: a file held open is seen so.
TEST(WicDecode, TheFileIsLetGoOfBeforeTheDecode) {
  const int w = 40, h = 30;
  for (const auto& [name, bytes] :
       {std::pair<const char*, Bytes>{"held.png", Png(w, h, 8, true, fixture::QuadrantPixels(w, h))},
        {"held.tif", fixture::EncodeTiff({w, h, false, fixture::QuadrantPixels(w, h)})}}) {
    const std::string path = Write(name, bytes);
    {
      const HANDLE held =
          CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
      EXPECT_FALSE(wintest::OpensForItselfAlone(path)) << name;
      CloseHandle(held);
    }
    Target target;
    fixture::ProbingTarget check(target, [&] { return wintest::OpensForItselfAlone(path); });
    ASSERT_TRUE(DecodeWicFile(path.c_str(), 1, check, picture::kMaxSystemPicturePixels, kBackground)) << name;
    EXPECT_TRUE(check.asked) << name;
    EXPECT_TRUE(check.answer) << name << ": still held open";
    DeleteFileA(path.c_str());
  }
}

// Alpha lies on the background; 16-bit samples keep their high byte.
TEST(WicDecode, AlphaAndSixteenBitSamples) {
  struct Case {
    const char* what;
    int depth;
    std::uint16_t r, g, b, a;
    COLORREF expected;
  };
  const Case cases[] = {
      {"transparent", 8, 0xFF00, 0xFF00, 0xFF00, 0, RGB(0x33, 0x66, 0x99)},
      {"opaque", 8, 0xC800, 0x6400, 0x0A00, 0xFFFF, RGB(200, 100, 10)},
      // (200 * 128 + 0x33 * 127) / 255 and so on.
      {"half", 8, 0xC800, 0x6400, 0x0A00, 0x8000, RGB(126, 101, 81)},
      {"16-bit opaque", 16, 0xC8FF, 0x6480, 0x0A01, 0xFFFF, RGB(200, 100, 10)},
      {"16-bit transparent", 16, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000, RGB(0x33, 0x66, 0x99)},
      {"16-bit half", 16, 0xC800, 0x6400, 0x0A00, 0x8000, RGB(126, 101, 81)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("alpha.png", Png(9, 7, c.depth, true, Solid(c.r, c.g, c.b, c.a)));
    Target target;
    ASSERT_TRUE(DecodeWicFile(path.c_str(), 1, target, picture::kMaxSystemPicturePixels, kBackground));
    ExpectColour(target.At(4, 3), c.expected, 2);
    DeleteFileA(path.c_str());
  }
}

// Refused without a target: the size comes from the header before the component sees the file.
TEST(WicDecode, RefusesBeforeAllocatingAnything) {
  const std::string bombPath = Write("bomb.png", fixture::PngDeclaring(60000, 60000));
  const std::string square = Write("square.png", Png(30, 20, 8, false, fixture::QuadrantPixels(30, 20)));
  const std::string jpeg = Write("photo.png", fixture::EncodeJpeg(fixture::Quadrants(16, 16)));
  Bytes cut = Png(30, 20, 8, false, fixture::QuadrantPixels(30, 20));
  cut.resize(cut.size() / 2);
  const std::string truncated = Write("cut.png", cut);
  const std::string missing = wintest::TempFolder() + "kamvista wic missing.png";
  DeleteFileA(missing.c_str());

  struct Case {
    const char* what;
    std::string path;
    std::uint64_t maxPixels;
    bool allocates;
  };
  const Case cases[] = {
      {"60000 x 60000", bombPath, picture::kMaxSystemPicturePixels, false},
      {"one pixel over the bound", square, 30 * 20 - 1, false},
      {"not a PNG, GIF or TIFF", jpeg, picture::kMaxSystemPicturePixels, false},
      {"missing", missing, picture::kMaxSystemPicturePixels, false},
      // Cut in its image data: the component gives up, whether or not it made the target first.
      {"cut short", truncated, picture::kMaxSystemPicturePixels, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target target;
    EXPECT_FALSE(DecodeWicFile(c.path.c_str(), 1, target, c.maxPixels, kBackground));
    if (!c.allocates) {
      EXPECT_EQ(target.allocations, 0);
    }
  }
  Target exact;
  EXPECT_TRUE(DecodeWicFile(square.c_str(), 1, exact, 30 * 20, kBackground)) << "at the bound";
  int asked = 0;
  Target stopped;
  EXPECT_FALSE(DecodeWicFile(square.c_str(), 1, stopped, 30 * 20, kBackground, picture::Orientation::kNormal,
                             [&] { return ++asked > 0; }));
  EXPECT_EQ(asked, 1);
  for (const std::string& path : {bombPath, square, jpeg, truncated}) DeleteFileA(path.c_str());
}

struct DecodeRun {
  std::string path;
  bool apartment;
  bool decoded = false;
  HRESULT afterwards = E_FAIL;
};

// WINAPI: the 32-bit build's thread procedure cleans its own stack.
DWORD WINAPI RunDecode(void* data) {
  auto& r = *static_cast<DecodeRun*>(data);
  if (r.apartment) CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  Target target;
  r.decoded = DecodeWicFile(r.path.c_str(), 1, target, picture::kMaxSystemPicturePixels, kBackground);
  // S_FALSE: COM was still there; RPC_E_CHANGED_MODE would say it was left multithreaded.
  r.afterwards = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CoUninitialize();
  if (r.apartment) CoUninitialize();
  return 0;
}

// A worker thread has no COM until the decode gives it some, and an apartment thread keeps its own.
TEST(WicDecode, OnAThreadWithAndWithoutCom) {
  const std::string path = Write("thread.png", Png(8, 8, 8, false, fixture::QuadrantPixels(8, 8)));
  for (bool apartment : {false, true}) {
    SCOPED_TRACE(apartment ? "apartment thread" : "thread without COM");
    DecodeRun run{path, apartment};
    HANDLE thread = CreateThread(nullptr, 0, RunDecode, &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_TRUE(run.decoded);
    EXPECT_EQ(run.afterwards, apartment ? S_FALSE : S_OK);
  }
  DeleteFileA(path.c_str());
}

}  // namespace
