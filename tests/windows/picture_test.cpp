// The picture holder and the fitted drawing on real GDI objects: DIB sections read back through GDI,
// files opened through the C runtime with code page 932 names, and pixels read back from a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fixture/jpeg_writer.h"
#include "dib/fit_draw.h"
#include "dib/picture.h"
#include "picture/orientation.h"
#include "picture/turn_rows.h"
#include "picture/ycc_turn.h"
#include "tests/windows/pump.h"
#include "tests/windows/win_test_support.h"

namespace {

using wintest::TempFolder;

using fixture::Bytes;

Bytes Jpeg(const fixture::JpegPicture& picture) { return fixture::EncodeJpeg(picture); }

// The reduction n goes through unchanged; left out it is 1, which keeps the full size, as the 160
// by 120 test below shows.
bool Decode(CPicture& picture, const Bytes& jpeg, int n = 1) {
  return picture.DecodeMemory(jpeg.data(), static_cast<int>(jpeg.size()), n);
}

// The ASSERT macros return from the function they stand in, so this one has to be void, and a
// failure here marks the test as failed but does not stop the caller. CREATE_ALWAYS cuts off
// whatever an earlier run left under the same name.
void WriteBytes(const std::string& path, const Bytes& bytes) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the length is checked, because a failing ASSERT returns at once and would leave
  // the handle open.
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

TEST(Picture, DecodeMemoryMakesABottomUp24BitDibSection) {
  CPicture picture;
  EXPECT_EQ(picture.m_width, 0);
  EXPECT_EQ(picture.m_height, 0);
  ASSERT_TRUE(Decode(picture, Jpeg(fixture::Quadrants(160, 120))));
  EXPECT_EQ(picture.m_width, 160);
  EXPECT_EQ(picture.m_height, 120);

  DIBSECTION dib = {};
  // GetObject fills in a whole DIBSECTION only for a bitmap made by CreateDIBSection; for a
  // device-dependent one it returns the smaller size of a BITMAP. The returned size is therefore
  // the proof of the kind of bitmap.
  ASSERT_EQ(GetObjectA(picture.m_bitmap.Get(), sizeof dib, &dib), static_cast<int>(sizeof dib));
  EXPECT_EQ(dib.dsBmih.biBitCount, 24);
  EXPECT_EQ(dib.dsBmih.biHeight, 120) << "positive height: rows bottom-up";
  EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
  // 160 pixels of 3 bytes make 480, already a multiple of 4, so this row has no padding.
  EXPECT_EQ(dib.dsBm.bmWidthBytes, 480);
  // The first pixel in memory is the bottom-left one, blue first: the blue quadrant.
  const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
  // The limits are loose because JPEG is lossy: pure blue need not come back as exactly 255, 0, 0.
  EXPECT_GT(bits[0], 240);
  EXPECT_LT(bits[1], 16);
  EXPECT_LT(bits[2], 16);
}

TEST(Picture, ReductionRequests) {
  // Both sides are odd, so that rounding up shows. A request of 3 reduces by 2 (161 / 2 = 80.5, so
  // 81), 5 reduces by 4 (40.25, so 41) and 8 by 8 (20.125, so 21).
  const Bytes jpeg = Jpeg(fixture::Quadrants(161, 121));
  struct Case {
    int n, width, height;
  };
  for (const Case& c : {Case{3, 81, 61}, Case{5, 41, 31}, Case{8, 21, 16}}) {
    CPicture picture;
    ASSERT_TRUE(Decode(picture, jpeg, c.n)) << c.n;
    EXPECT_EQ(picture.m_width, c.width);
    EXPECT_EQ(picture.m_height, c.height);
  }
}

// A photo on its side lands in the bitmap as the stored decode moved, byte for byte, whether the
// processor converts it on its way into place (AVX2, chosen at run time by both builds) or the
// library converts and the rows are turned after: each 4:2:0 band and strip edge, in both builds'
// code.
TEST(Picture, ATurnedPhotoIsTheStoredOneMoved) {
  // Neither side is a multiple of the 16-pixel blocks of 4:2:0: 301 leaves 13 over and 263 leaves
  // 7, so the cut-off blocks at the right and bottom edges are compared too.
  fixture::JpegPicture source;
  source.width = 301;
  source.height = 263;
  source.quality = 85;
  source.pixel = [](int x, int y, std::uint8_t* rgb) {
    for (std::uint32_t c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(fixture::PixelHash(x, y, c));
  };
  const Bytes jpeg = Jpeg(source);
  // Pixel (x, y) from the top-left, read from the bitmap's own memory.
  struct Bits {
    explicit Bits(const CPicture& picture) : height(picture.m_height) {
      DIBSECTION dib = {};
      GetObjectA(picture.m_bitmap.Get(), sizeof dib, &dib);
      base = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
      pitch = dib.dsBm.bmWidthBytes;
    }
    // Rows lie bottom-up, so y 0 is the last row in memory: at a height of 263 it starts at pitch
    // * 262. The pitch includes the padding to 4 bytes; a row of 301 pixels takes 903 bytes and
    // has a pitch of 904.
    const std::uint8_t* At(int x, int y) const { return base + pitch * (height - 1 - y) + 3 * x; }
    const std::uint8_t* base = nullptr;
    int pitch = 0;
    int height;
  };
  // The hold on plain copies outlasts the call that sets it. A destructor lifts it even when an
  // ASSERT leaves the test early, so later tests do not inherit it.
  struct Release {
    ~Release() { picture::HoldToPlainCopies(false); }
  } release;
  for (bool plain : {true, false}) {
    picture::HoldToPlainCopies(plain);
    SCOPED_TRACE(plain ? "plain copies" : picture::YccTurnsUsed() ? "converted into place" : "vector copies");
    // Makes sure that the second round really takes the other path where the processor has AVX2;
    // without this check both rounds could compare the same code.
    EXPECT_EQ(picture::YccTurnsUsed(), !plain && __builtin_cpu_supports("avx2") != 0);
    for (int n : {1, 2}) {
      CPicture stored;
      ASSERT_TRUE(Decode(stored, jpeg, n));
      // The size after reduction, which is what the turn works on: at n 2 the photo is 151 by 132.
      const picture::PixelSize size{stored.m_width, stored.m_height};
      // These four orientations swap the sides, which is why the turned width is compared with the
      // stored height.
      for (picture::Orientation o : {picture::Orientation::kTranspose, picture::Orientation::kTurn90,
                                     picture::Orientation::kTransverse, picture::Orientation::kTurn270}) {
        SCOPED_TRACE(testing::Message() << "orientation " << int(o) << " at " << n);
        CPicture turned;
        ASSERT_TRUE(turned.DecodeMemory(jpeg.data(), static_cast<int>(jpeg.size()), n, o));
        ASSERT_EQ(turned.m_width, size.height);
        ASSERT_EQ(turned.m_height, size.width);
        const Bits from(stored), to(turned);
        for (int y = 0; y < size.height; ++y) {
          for (int x = 0; x < size.width; ++x) {
            const picture::PixelPoint at = picture::TurnedPoint({x, y}, size, o);
            // Compares the three colour bytes exactly, since both bitmaps come from the same JPEG.
            // ASSERT ends the test at the first difference; EXPECT could report up to 79,163
            // pixels for each orientation.
            ASSERT_EQ(std::memcmp(from.At(x, y), to.At(at.x, at.y), 3), 0) << x << ", " << y;
          }
        }
      }
    }
  }
}

TEST(Picture, ReplacingAndFailingReleaseTheOldBitmap) {
  CPicture picture;
  ASSERT_TRUE(Decode(picture, Jpeg(fixture::Quadrants(64, 48))));
  // Only the handle's value is kept, not ownership. GetObjectType returns 0 for a handle that no
  // longer names an object, which is how the deletion is seen.
  const HBITMAP first = picture.m_bitmap.Get();
  ASSERT_TRUE(Decode(picture, Jpeg(fixture::Quadrants(32, 16))));
  EXPECT_EQ(GetObjectType(first), 0u) << "the replaced bitmap is deleted";
  EXPECT_EQ(picture.m_width, 32);

  const HBITMAP second = picture.m_bitmap.Get();
  const std::uint8_t notJpeg[] = {'n', 'o', 't', ' ', 'J', 'P', 'E', 'G'};
  EXPECT_FALSE(picture.DecodeMemory(notJpeg, sizeof notJpeg, 1));
  // After a failure the bitmap is gone but the size is still 32 by 16, so m_bitmap, not m_width,
  // tells whether there is a picture.
  EXPECT_FALSE(picture.m_bitmap);
  EXPECT_EQ(GetObjectType(second), 0u);
  EXPECT_EQ(picture.m_width, 32) << "the size of the last picture stays";
  EXPECT_EQ(picture.m_height, 16);

  // Lengths of zero and below are refused as well, and they too leave the size alone.
  EXPECT_FALSE(picture.DecodeMemory(notJpeg, 0, 1));
  EXPECT_FALSE(picture.DecodeMemory(notJpeg, -5, 1));
  EXPECT_EQ(picture.m_height, 16);

  HBITMAP last = nullptr;
  {
    CPicture holder;
    ASSERT_TRUE(Decode(holder, Jpeg(fixture::Quadrants(8, 8))));
    last = holder.m_bitmap.Get();
  }
  EXPECT_EQ(GetObjectType(last), 0u) << "the holder's end deletes its bitmap";
}

TEST(Picture, DecodeFileLeavesNoFileOpen) {
  const std::string folder = TempFolder();
  // Code that looks for separators byte by byte would take that 5C for a backslash and split the
  // name in the middle of a character.
  const std::string photo = folder + "表示テスト.jpg";  // 表 ends in a 5C byte
  WriteBytes(photo, Jpeg(fixture::Quadrants(40, 30)));
  CPicture picture;
  ASSERT_TRUE(picture.DecodeFile(photo, 2));
  EXPECT_EQ(picture.m_width, 20);
  EXPECT_EQ(picture.m_height, 15);
  // Windows refuses to delete a file while a handle without delete sharing is open on it, so a
  // successful delete shows that the decode closed its file. The failing cases below use the same
  // check.
  EXPECT_TRUE(DeleteFileA(photo.c_str())) << "the file was left open";

  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {{"empty", {}}, {"not a JPEG", Bytes(300, 0x42)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "kamvista_bad.jpg";
    WriteBytes(path, c.bytes);
    EXPECT_FALSE(picture.DecodeFile(path, 1));
    EXPECT_FALSE(picture.m_bitmap);
    EXPECT_TRUE(DeleteFileA(path.c_str())) << "the file was left open";
  }
  EXPECT_FALSE(picture.DecodeFile(folder + "no such photo.jpg", 1));
  // Still 20 from the one good decode above, after three failures in a row.
  EXPECT_EQ(picture.m_width, 20);
}

// A borderless window at a known place, for drawing into and reading pixels back.
class DrawingWindow : public ::testing::Test {
 protected:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_ERASEBKGND) return 1;  // only what the test draws should be there
    return DefWindowProcA(window, message, wp, lp);
  }

  // Runs before each test of the fixture. When the tests share a process, registering the class
  // again fails and the first registration goes on serving, so the result is not checked.
  void SetUp() override {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "KamvistaDrawingTest";
    RegisterClassA(&windowClass);
  }
  // Destroying the window also destroys its children, such as the drop area of the preview test.
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }

  // A popup without a border has a client area of exactly width by height, and being topmost keeps
  // other windows off the pixels to be read. The messages of showing it are handled before the
  // white fill, so that white afterwards means untouched. The fixture remembers one window, so
  // call this once per test.
  HWND Open(int width, int height) {
    window_ = CreateWindowExA(WS_EX_TOPMOST, "KamvistaDrawingTest", "", WS_POPUP | WS_VISIBLE, 0, 0, width,
                              height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(window_, nullptr);
    Pump();
    Fill(window_, RGB(255, 255, 255));
    return window_;
  }

  static void Pump() { wintest::PumpPending(); }

  static void Fill(HWND window, COLORREF colour) { wintest::FillClient(window, colour); }
  static COLORREF Pixel(HWND window, int x, int y) { return wintest::PixelAt(window, x, y); }

  // Allows 24 per channel for the losses of JPEG and scaling. Black, green and white differ by 255
  // in at least one channel, so they cannot be confused.
  static void ExpectNear(COLORREF actual, COLORREF expected, const char* where) {
    SCOPED_TRACE(where);
    EXPECT_NEAR(GetRValue(actual), GetRValue(expected), 24);
    EXPECT_NEAR(GetGValue(actual), GetGValue(expected), 24);
    EXPECT_NEAR(GetBValue(actual), GetBValue(expected), 24);
  }

  HWND window_ = nullptr;
};

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kWhite = RGB(255, 255, 255);

TEST_F(DrawingWindow, PictureScaledByHeightHasBlackBarsLeftAndRight) {
  HWND frame = Open(640, 400);
  CPicture picture;
  ASSERT_TRUE(Decode(picture, Jpeg(fixture::Solid(384, 288, 0, 255, 0))));
  // Full width would need a height of 640 * 288 / 384 = 480, more than the 400 there are, so
  // height decides: 400 * 384 / 288 gives 533, and (640 - 533) / 2 gives the margin of 53.
  DrawPicture(frame, picture);
  // dw 533, m 53: picture over x 53..585, bars 0..53 and 586..639.
  ExpectNear(Pixel(frame, 0, 200), kBlack, "left edge");
  // The samples near an edge stay a few pixels off it, so that rounding and blending at the seam
  // do not matter.
  ExpectNear(Pixel(frame, 51, 200), kBlack, "left bar");
  ExpectNear(Pixel(frame, 56, 200), kGreen, "picture's left side");
  ExpectNear(Pixel(frame, 320, 0), kGreen, "picture's top");
  ExpectNear(Pixel(frame, 320, 399), kGreen, "picture's bottom");
  ExpectNear(Pixel(frame, 583, 200), kGreen, "picture's right side");
  ExpectNear(Pixel(frame, 588, 200), kBlack, "right bar");
  ExpectNear(Pixel(frame, 639, 399), kBlack, "right edge");
}

TEST_F(DrawingWindow, PictureScaledByWidthHasBlackBarsAboveAndBelow) {
  HWND frame = Open(400, 500);
  CPicture picture;
  ASSERT_TRUE(Decode(picture, Jpeg(fixture::Solid(400, 300, 0, 255, 0))));
  // Here the full width fits: 400 * 300 / 400 = 300 rows of the 500, leaving (500 - 300) / 2 = 100
  // above and below.
  DrawPicture(frame, picture);
  // dh 300, m 100: picture over y 100..399.
  ExpectNear(Pixel(frame, 200, 0), kBlack, "top bar");
  ExpectNear(Pixel(frame, 200, 98), kBlack, "top bar's last row");
  ExpectNear(Pixel(frame, 200, 102), kGreen, "picture's top");
  ExpectNear(Pixel(frame, 0, 250), kGreen, "picture's left");
  ExpectNear(Pixel(frame, 200, 397), kGreen, "picture's bottom");
  ExpectNear(Pixel(frame, 200, 401), kBlack, "bottom bar");
}

TEST_F(DrawingWindow, FailedDecodeShowsOnlyTheBackground) {
  HWND frame = Open(200, 100);
  CPicture picture;
  ASSERT_TRUE(Decode(picture, Jpeg(fixture::Solid(40, 20, 0, 255, 0))));
  const std::uint8_t broken[] = {0xFF, 0xD8, 0xFF};
  ASSERT_FALSE(picture.DecodeMemory(broken, sizeof broken, 1));
  // The holder has no bitmap now but keeps its size of 40 by 20, and the frame is painted black.
  // The holder below, which never decoded anything and is 0 by 0, leaves the window as it was.
  DrawPicture(frame, picture);
  ExpectNear(Pixel(frame, 100, 50), kBlack, "centre");
  ExpectNear(Pixel(frame, 5, 5), kBlack, "corner");

  CPicture empty;
  // The draw before left the window black; white makes it visible that the next one changes
  // nothing.
  Fill(frame, kWhite);
  DrawPicture(frame, empty);
  ExpectNear(Pixel(frame, 100, 50), kWhite, "an empty holder draws nothing");
}

TEST_F(DrawingWindow, PreviewFillsTheDropAreaAndHidesItsText) {
  HWND dialog = Open(300, 200);
  HWND dropArea = CreateWindowExA(0, "STATIC", "ここにドロップ", WS_CHILD | WS_VISIBLE, 0, 2, 172, 140,
                                  dialog, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(dropArea, nullptr);
  Pump();

  CPicture empty;
  DrawPreview(dialog, dropArea, empty);
  EXPECT_TRUE(IsWindowVisible(dropArea)) << "no picture: the drop text stays";

  CPicture thumbnail;
  ASSERT_TRUE(Decode(thumbnail, Jpeg(fixture::Solid(160, 120, 0, 255, 0))));
  Fill(dialog, kWhite);
  // Width decides: 172 * 120 / 160 = 129 rows, and (140 - 129) / 2 is cut to 5. The area starts at
  // y 2, so the picture starts at 7. The samples at y 3 and 139 are still inside the area, whose
  // last row is 141.
  DrawPreview(dialog, dropArea, thumbnail);
  EXPECT_FALSE(IsWindowVisible(dropArea));
  // Scale by width: dh 129, m 5; the picture from y 7 to 135, button face above and below.
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  ExpectNear(Pixel(dialog, 86, 3), face, "margin above");
  ExpectNear(Pixel(dialog, 86, 9), kGreen, "picture's top");
  ExpectNear(Pixel(dialog, 1, 70), kGreen, "picture's left");
  ExpectNear(Pixel(dialog, 86, 134), kGreen, "picture's bottom");
  ExpectNear(Pixel(dialog, 86, 139), face, "margin below");
  ExpectNear(Pixel(dialog, 200, 70), kWhite, "outside the area");
}

}  // namespace
