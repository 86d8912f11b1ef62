#include "picture/jpeg_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/jpeg_writer.h"
#include "tests/native/temp_path.h"

namespace {

using fixture::Bytes;
using fixture::JpegColour;
using fixture::JpegPicture;
using fixture::Quadrants;
using picture::DecodeJpegFile;
using picture::DecodeJpegMemory;

// Takes the pixel memory from the heap at its exact size, so that the sanitizers see any write past
// it, and remembers what the decoder asked for.
class BufferTarget : public picture::PixelTarget {
 public:
  std::uint8_t* Allocate(int width, int height, std::size_t stride) override {
    ++calls;
    this->width = width;
    this->height = height;
    this->stride = stride;
    if (refuse) return nullptr;
    pixels.assign(stride * static_cast<std::size_t>(height), 0xAB);
    return pixels.data();
  }
  // Blue, green, red of the pixel at (x, y) counted from the picture's top-left.
  const std::uint8_t* At(int x, int y) const {
    return &pixels[stride * static_cast<std::size_t>(height - 1 - y) + 3 * static_cast<std::size_t>(x)];
  }
  int calls = 0;
  int width = 0, height = 0;
  std::size_t stride = 0;
  bool refuse = false;
  std::vector<std::uint8_t> pixels;
};

void ExpectColour(const std::uint8_t* bgr, int blue, int green, int red) {
  const int tolerance = 12;  // quality 100 with the fast DCT stays this close away from the edges
  EXPECT_NEAR(bgr[0], blue, tolerance);
  EXPECT_NEAR(bgr[1], green, tolerance);
  EXPECT_NEAR(bgr[2], red, tolerance);
}

TEST(JpegDecode, StridesAndReductions) {
  const std::pair<int, std::size_t> strides[] = {{1, 4},  {2, 8},     {3, 12},   {4, 12},
                                                 {5, 16}, {160, 480}, {161, 484}};
  for (auto [width, stride] : strides) EXPECT_EQ(picture::StrideOf(width), stride) << width;

  const int reductions[] = {1, 1, 2, 2, 4, 4, 4, 4, 8, 8};  // for n = 0 .. 9
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(picture::ReductionFor(n), reductions[n]) << n;
  EXPECT_EQ(picture::ReductionFor(-5), 1);
}

TEST(JpegDecode, ReducedSizeIsWhatTheLibraryDelivers) {
  const Bytes jpeg = fixture::EncodeJpeg(Quadrants(161, 121));
  struct Case {
    int n, width, height;
  };
  const Case cases[] = {{1, 161, 121}, {2, 81, 61}, {3, 81, 61}, {4, 41, 31},
                        {5, 41, 31},   {7, 41, 31}, {8, 21, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const auto size = picture::ReducedSize(161, 121, c.n);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    BufferTarget target;
    ASSERT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), c.n, target));
    EXPECT_EQ(target.width, c.width);
    EXPECT_EQ(target.height, c.height);
    EXPECT_EQ(target.stride, picture::StrideOf(c.width));
  }
}

TEST(JpegDecode, RowsAreBottomUpAndBlueFirst) {
  const Bytes jpeg = fixture::EncodeJpeg(Quadrants(160, 120));
  BufferTarget target;
  ASSERT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 1, target));
  ASSERT_EQ(target.width, 160);
  ASSERT_EQ(target.height, 120);
  // The first bytes in memory are the picture's bottom-left pixel: blue.
  ExpectColour(target.pixels.data(), 255, 0, 0);
  ExpectColour(target.At(0, 0), 0, 0, 255);    // red
  ExpectColour(target.At(159, 0), 0, 255, 0);  // green
  ExpectColour(target.At(159, 119), 255, 255, 255);
  // The last row in memory is the picture's top row.
  ExpectColour(&target.pixels[target.stride * 119], 0, 0, 255);
}

TEST(JpegDecode, ColourModelsBecomeBgr) {
  const auto orange = [](int, int, std::uint8_t* c) { c[0] = 255, c[1] = 128, c[2] = 0; };
  const auto greyRamp = [](int x, int, std::uint8_t* c) { c[0] = static_cast<std::uint8_t>(x * 16); };
  // 0% cyan, 50% magenta, 100% yellow, no black: red 255, green 128, blue 0.
  const auto orangeInk = [](int, int, std::uint8_t* c) { c[0] = 0, c[1] = 128, c[2] = 255, c[3] = 0; };
  struct Case {
    const char* name;
    JpegColour colour;
    std::function<void(int, int, std::uint8_t*)> pixel;
    int blue, green, red;  // expected at x = 8
  };
  const Case cases[] = {
      {"RGB", JpegColour::kRgb, orange, 0, 128, 255},
      {"grey", JpegColour::kGrey, greyRamp, 128, 128, 128},
      {"CMYK", JpegColour::kCmyk, orangeInk, 0, 127, 255},
      {"YCCK", JpegColour::kYcck, orangeInk, 0, 127, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegPicture p;
    p.colour = c.colour;
    p.quality = 100;
    p.pixel = c.pixel;
    const Bytes jpeg = fixture::EncodeJpeg(p);
    BufferTarget target;
    ASSERT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 1, target));
    ASSERT_EQ(target.width, 16);
    ExpectColour(target.At(8, 8), c.blue, c.green, c.red);
    if (c.colour == JpegColour::kGrey) {
      for (int x = 0; x < 16; ++x) {
        const std::uint8_t* px = target.At(x, 3);
        EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << x;
      }
    }
  }
}

TEST(JpegDecode, ProgressiveAndReducedDecodeWork) {
  JpegPicture p = Quadrants(64, 48);
  p.progressive = true;
  const Bytes jpeg = fixture::EncodeJpeg(p);
  BufferTarget target;
  ASSERT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 2, target));
  EXPECT_EQ(target.width, 32);
  ExpectColour(target.At(4, 4), 0, 0, 255);
  ExpectColour(target.At(4, 20), 255, 0, 0);
}

TEST(JpegDecode, DataThatCannotBeDecoded) {
  const Bytes good = fixture::EncodeJpeg(Quadrants(32, 32));
  // SOI, then an APP1 whose length runs far past the data: the end-of-image marker comes before any
  // image data. The data sits in a heap block of its exact size, so a read past it is caught.
  const Bytes longMarker = {0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0};
  Bytes garbage(200);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 31);
  const Bytes headerOnly(good.begin(), good.begin() + 20);
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a JPEG", garbage},
      {"marker length past the end", longMarker},
      {"ends inside the headers", headerOnly},
      {"SOI only", {0xFF, 0xD8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto exact = std::make_unique<std::uint8_t[]>(c.bytes.size() + 1);
    std::copy(c.bytes.begin(), c.bytes.end(), exact.get());
    BufferTarget target;
    EXPECT_FALSE(DecodeJpegMemory(exact.get(), c.bytes.size(), 1, target));
    EXPECT_EQ(target.calls, 0);
  }
}

TEST(JpegDecode, ShortDataStillDecodes) {
  const Bytes good = fixture::EncodeJpeg(Quadrants(64, 64));
  const Bytes noEndMarker(good.begin(), good.end() - 2);
  // Cut halfway into the entropy-coded data, after the start-of-scan marker.
  const Bytes sos = {0xFF, 0xDA};
  const auto scan = std::search(good.begin(), good.end(), sos.begin(), sos.end());
  ASSERT_NE(scan, good.end());
  const Bytes half(good.begin(), scan + (good.end() - scan) / 2);
  for (const Bytes* bytes : {&noEndMarker, &half}) {
    auto exact = std::make_unique<std::uint8_t[]>(bytes->size());
    std::copy(bytes->begin(), bytes->end(), exact.get());
    BufferTarget target;
    EXPECT_TRUE(DecodeJpegMemory(exact.get(), bytes->size(), 1, target));
    EXPECT_EQ(target.width, 64);
    ExpectColour(target.At(2, 2), 0, 0, 255);  // the top rows arrived
  }
}

// The frame size in the header is file data: a progressive file that declares a huge frame must be
// refused, not make the library fill gigabytes of coefficients from a kilobyte of input.
TEST(JpegDecode, HugeDeclaredProgressiveFrameIsRefused) {
  JpegPicture p = Quadrants(64, 48);
  p.progressive = true;
  Bytes jpeg = fixture::EncodeJpeg(p);
  fixture::DeclareFrameSize(jpeg, 30000, 30000);
  BufferTarget target;
  EXPECT_FALSE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 8, target));

  // A real progressive picture of a few megapixels still decodes.
  p = Quadrants(2400, 1600);
  p.progressive = true;
  p.quality = 50;
  jpeg = fixture::EncodeJpeg(p);
  EXPECT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 8, target));
  EXPECT_EQ(target.width, 300);
}

// A thumbnail of a few kilobytes that declares 20000 x 20000 would take seconds and gigabytes to fill
// in: it is refused before the target is asked for memory. Real thumbnails, and whole photos without
// a limit, are not touched by it.
TEST(JpegDecode, OutputBeyondTheLimitIsRefusedBeforeDecoding) {
  const Bytes small = fixture::EncodeJpeg(Quadrants(64, 48));
  struct Case {
    const char* name;
    int width, height, n;
    bool decodes;
  };
  const Case cases[] = {
      {"VGA thumbnail", 640, 480, 1, true},          {"at the limit", 2048, 2048, 1, true},
      {"one column over", 2049, 2048, 1, false},     {"20000 x 20000", 20000, 20000, 1, false},
      {"reduced to the limit", 4096, 4096, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes jpeg = small;
    fixture::DeclareFrameSize(jpeg, c.width, c.height);
    BufferTarget target;
    EXPECT_EQ(DecodeJpegMemory(jpeg.data(), jpeg.size(), c.n, target, picture::kMaxThumbnailPixels),
              c.decodes);
    EXPECT_EQ(target.calls, c.decodes ? 1 : 0);
  }
  // The same data, declared 3000 x 3000, decodes without a limit.
  Bytes jpeg = small;
  fixture::DeclareFrameSize(jpeg, 3000, 3000);
  BufferTarget target;
  EXPECT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 1, target));
  EXPECT_EQ(target.width, 3000);
}

TEST(JpegDecode, TargetThatGivesUpEndsTheDecode) {
  const Bytes jpeg = fixture::EncodeJpeg(Quadrants(32, 16));
  BufferTarget target;
  target.refuse = true;
  EXPECT_FALSE(DecodeJpegMemory(jpeg.data(), jpeg.size(), 1, target));
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(target.width, 32);
}

TEST(JpegDecode, FromFile) {
  const std::string path = nativetest::TempPath("decode_test.jpg");
  const Bytes good = fixture::EncodeJpeg(Quadrants(40, 30));
  struct Case {
    const char* name;
    Bytes bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"whole", good, true},
      {"cut short", Bytes(good.begin(), good.begin() + good.size() * 2 / 3), true},
      {"empty", {}, false},
      {"not a JPEG", Bytes(100, 0x42), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::WriteFile(path, c.bytes);
    BufferTarget target;
    EXPECT_EQ(DecodeJpegFile(path.c_str(), 1, target), c.decodes);
    EXPECT_EQ(target.height, c.decodes ? 30 : 0);
  }
  std::remove(path.c_str());
  BufferTarget target;
  EXPECT_FALSE(DecodeJpegFile(path.c_str(), 1, target)) << "no such file";
  EXPECT_EQ(target.calls, 0);
}

// A raw file's preview is a JPEG among other bytes: the span is decoded, and reading stops at its end.
TEST(JpegDecode, FromASpanOfAFile) {
  const std::string path = nativetest::TempPath("span_test.raw");
  const Bytes first = fixture::EncodeJpeg(Quadrants(40, 30));
  const Bytes second = fixture::EncodeJpeg(Quadrants(24, 16));
  Bytes file(1000, 0x42);
  file.insert(file.end(), first.begin(), first.end());
  const std::uint64_t secondAt = file.size();
  file.insert(file.end(), second.begin(), second.end());
  file.insert(file.end(), 500, 0x00);
  fixture::WriteFile(path, file);
  struct Case {
    const char* name;
    picture::FileSpan span;
    bool decodes;
    int width;
  };
  const Case cases[] = {
      {"the first", {1000, first.size()}, true, 40},
      {"the second", {secondAt, second.size()}, true, 24},
      {"the first cut short", {1000, first.size() * 2 / 3}, true, 40},
      {"the second, to the end of the file", {secondAt}, true, 24},
      {"filler", {0, 1000}, false, 0},
      {"past the end", {file.size() + 10, 100}, false, 0},
      {"no bytes", {1000, 0}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BufferTarget target;
    EXPECT_EQ(DecodeJpegFile(path.c_str(), 1, target, picture::Orientation::kNormal, c.span), c.decodes);
    EXPECT_EQ(target.width, c.width);
  }
  // A cut span decodes as the same bytes do in a file of their own: the bytes past it (the rest of the
  // picture) are not read.
  const std::size_t cutLength = first.size() * 2 / 3;
  const std::string alone = nativetest::TempPath("span_alone.jpg");
  fixture::WriteFile(alone, Bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(cutLength)));
  BufferTarget whole, cut, cutAlone;
  ASSERT_TRUE(DecodeJpegFile(path.c_str(), 1, whole, picture::Orientation::kNormal, {1000, first.size()}));
  ASSERT_TRUE(DecodeJpegFile(path.c_str(), 1, cut, picture::Orientation::kNormal, {1000, cutLength}));
  ASSERT_TRUE(DecodeJpegFile(alone.c_str(), 1, cutAlone));
  EXPECT_EQ(cut.pixels, cutAlone.pixels);
  EXPECT_NE(cut.pixels, whole.pixels);
  std::remove(alone.c_str());
  std::remove(path.c_str());
}

// The enlarged window decodes whole photos with no output limit: a 100-megapixel frame (11648 x 8736,
// as the largest cameras write) at the reduction a window asks for.
TEST(JpegDecode, HundredMegapixelPhotoDecodesFromAFile) {
  const std::string path = nativetest::TempPath("100mp_test.jpg");
  Bytes jpeg = fixture::EncodeJpeg(Quadrants(64, 48));
  fixture::DeclareFrameSize(jpeg, 11648, 8736);
  fixture::WriteFile(path, jpeg);
  BufferTarget target;
  EXPECT_TRUE(DecodeJpegFile(path.c_str(), 8, target));
  EXPECT_EQ(target.width, 1456);
  EXPECT_EQ(target.height, 1092);
  std::remove(path.c_str());
}

// The enlarged window stops a decode whenever its user has something for it to do and goes on later:
// however often that happens, in a one-scan or a progressive picture, in the rows or (progressive)
// while the scans are read, the picture comes out as from a decode in one go.
TEST(JpegDecode, ADecodeStoppedAnywhereGoesOnToTheSamePicture) {
  const std::string path = nativetest::TempPath("stepped_test.jpg");
  JpegPicture cmyk = Quadrants(96, 80);
  cmyk.colour = JpegColour::kCmyk;
  cmyk.pixel = [](int x, int y, std::uint8_t* c) {
    c[0] = static_cast<std::uint8_t>(x * 2), c[1] = static_cast<std::uint8_t>(y * 3), c[2] = 40, c[3] = 9;
  };
  JpegPicture progressive = Quadrants(300, 200);
  progressive.progressive = true;
  struct Case {
    const char* name;
    JpegPicture picture;
    int n;
  };
  const Case cases[] = {{"baseline", Quadrants(300, 200), 1},
                        {"baseline reduced", Quadrants(300, 200), 4},
                        {"progressive", progressive, 1},
                        {"progressive reduced", progressive, 8},
                        {"CMYK", cmyk, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes jpeg = fixture::EncodeJpeg(c.picture);
    fixture::WriteFile(path, jpeg);
    BufferTarget whole;
    ASSERT_TRUE(DecodeJpegMemory(jpeg.data(), jpeg.size(), c.n, whole));
    for (bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "file" : "memory");
      for (int every : {1, 3}) {  // stop at every chance, or at every third
        SCOPED_TRACE(every);
        BufferTarget target;
        picture::JpegDecode decode;
        ASSERT_TRUE(fromFile ? decode.StartFile(path.c_str(), c.n, target)
                             : decode.StartMemory(jpeg.data(), jpeg.size(), c.n, target));
        int asked = 0, stops = 0;
        const auto pause = [&] { return ++asked % every == 0; };
        picture::JpegDecode::Progress progress;
        while ((progress = decode.Continue(pause)) == picture::JpegDecode::Progress::kPaused) ++stops;
        EXPECT_EQ(progress, picture::JpegDecode::Progress::kComplete);
        // A chance comes after every row for CMYK, every 16 rows otherwise, and (progressive) after
        // every row of blocks of every scan, of which the first alone has height / 16.
        const bool cmykRows = c.picture.colour == JpegColour::kCmyk;
        const int rowPieces = cmykRows ? whole.height : (whole.height + 15) / 16;
        const int inputPieces = c.picture.progressive ? c.picture.height / 16 : 0;
        EXPECT_GE(stops, (rowPieces + inputPieces - 1) / every);
        EXPECT_TRUE(target.pixels == whole.pixels);
        EXPECT_EQ(decode.Continue(pause), picture::JpegDecode::Progress::kComplete) << "and stays so";
      }
    }
  }
  std::remove(path.c_str());
}

// A decode ends in one state and stays there; one that is given up halfway leaves no file open.
TEST(JpegDecode, AStartThatFailsOrADecodeGivenUpLeavesNothingBehind) {
  const std::string path = nativetest::TempPath("given_up_test.jpg");
  std::remove(path.c_str());
  BufferTarget target;
  {
    picture::JpegDecode decode;
    EXPECT_FALSE(decode.StartFile(path.c_str(), 1, target)) << "no such file";
    EXPECT_EQ(decode.Continue(), picture::JpegDecode::Progress::kFailed);
    EXPECT_FALSE(decode.StartMemory(nullptr, 0, 1, target)) << "one start for each decode";
  }
  fixture::WriteFile(path, fixture::EncodeJpeg(Quadrants(64, 256)));
  const auto openFiles = [] {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
  };
  const std::size_t before = openFiles();
  {
    picture::JpegDecode decode;
    ASSERT_TRUE(decode.StartFile(path.c_str(), 1, target));
    EXPECT_EQ(openFiles(), before + 1);
    EXPECT_EQ(decode.Continue([] { return true; }), picture::JpegDecode::Progress::kPaused);
  }
  EXPECT_EQ(openFiles(), before);
  EXPECT_EQ(target.calls, 1);
  std::remove(path.c_str());
}

// The width the enlarged window's reduction needs for a photo whose EXIF block states none.
TEST(JpegDecode, FrameSizeFromTheFileHeader) {
  const std::string path = nativetest::TempPath("frame_size_test.jpg");
  fixture::CameraShot shot;
  shot.width = 0;
  struct Case {
    const char* name;
    Bytes bytes;
    int width, height;  // 0: no size
  };
  const Case cases[] = {
      {"plain JPEG", fixture::EncodeJpeg(Quadrants(40, 30)), 40, 30},
      {"behind an EXIF block", fixture::CameraPhotoFile(shot, fixture::Solid(5200, 16, 1, 2, 3)), 5200, 16},
      {"not a JPEG", Bytes(100, 0x42), 0, 0},
      {"empty", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::WriteFile(path, c.bytes);
    const auto size = picture::JpegFileFrameSize(path.c_str());
    ASSERT_EQ(size.has_value(), c.width != 0);
    if (size) {
      EXPECT_EQ(size->width, c.width);
      EXPECT_EQ(size->height, c.height);
    }
  }
  std::remove(path.c_str());
  EXPECT_FALSE(picture::JpegFileFrameSize(path.c_str()));
}

}  // namespace
