// The enlarged picture window in-process: the real main dialog (modeless, so that the test owns the
// message loop) opens the frame, the display cycle feeds it, and what it shows is read back from the
// window: rectangle, styles, icon, title, the decoded size and the pixels.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/jpeg_writer.h"
#include "fixture/picture_writers.h"
#include "fixture/raw_builder.h"
#include "fixture/viewer_pictures.h"
#include "framework/app.h"
#include "framework/exceptions.h"
#include "picframe/pic_frame.h"
#include "picture/fit_rule.h"
#include "picture_load/background_decode.h"
#include "res/resource.h"
#include "tests/windows/container_photo.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"
#include "viewer/viewer_messages.h"

namespace {

using wintest::ModalWatch;
using wintest::TempFolder;
using wintest::WindowText;

constexpr char kTestAppName[] = "pic_frame_test";
constexpr DWORD kFrameStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kWhite = RGB(255, 255, 255);

TEST(FrameRectBeside, LeftOfTheDialogAsTallAndFourThirdsOfAThirdOfItsHeightWide) {
  struct Case {
    RECT dialog;
    RECT expected;
  };
  const Case cases[] = {
      {{1000, 100, 1240, 800}, {68, 100, 1000, 800}},  // H 700: 233 * 4 = 932
      {{1000, 100, 1240, 801}, {68, 100, 1000, 801}},  // H 701: still 932
      {{1000, 100, 1240, 802}, {64, 100, 1000, 802}},  // H 702: 936
      {{100, 50, 340, 750}, {-832, 50, 100, 750}},     // off the screen on the left
      {{500, -20, 700, -18}, {500, -20, 500, -18}},    // H 2: no width at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dialog.left << "," << c.dialog.top << " " << c.dialog.bottom);
    const RECT frame = FrameRectBeside(c.dialog);
    EXPECT_EQ(frame.left, c.expected.left);
    EXPECT_EQ(frame.top, c.expected.top);
    EXPECT_EQ(frame.right, c.expected.right);
    EXPECT_EQ(frame.bottom, c.expected.bottom);
  }
}

TEST(FrameTitle, PathBlankAndDecodedSizeJoinedByACapitalX) {
  EXPECT_EQ(FrameTitle("C:\\photos\\a.jpg", 768, 576), "C:\\photos\\a.jpg (768X576)");
  // 表 is 0x95 0x5C in code page 932: the bytes go through as they are.
  EXPECT_EQ(FrameTitle("Z:\\\x95\x5C\\%d.jpg", 0, 0), "Z:\\\x95\x5C\\%d.jpg (0X0)");
  const std::string longPath = "C:\\" + std::string(300, 'x') + ".jpg";
  EXPECT_EQ(FrameTitle(longPath, 12345, 6789), longPath + " (12345X6789)");
}

// A photo file in the temporary folder: an EXIF block that records `recordedWidth`, then a picture
// of four coloured quadrants of the given size.
struct Photo {
  std::string path;
  int width = 0, height = 0;
};

Photo WritePhoto(const std::string& name, int width, int height, std::uint32_t recordedWidth) {
  fixture::CameraShot shot;
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(64, 48));
  shot.width = recordedWidth;
  shot.height = static_cast<std::uint32_t>(height);
  Photo photo{TempFolder() + name, width, height};
  fixture::WriteFile(photo.path, fixture::CameraPhotoFile(shot, fixture::Quadrants(width, height)));
  return photo;
}

class FrameTest : public wintest::ViewerDialogTest {
 protected:
  static void SetUpTestSuite() {
    ViewerDialogTest::SetUpTestSuite();
    // 表 (0x95 0x5C) in the name: the title must carry the path byte for byte.
    s_large = WritePhoto("kamvista frame \x95\x5C.jpg", 3072, 2304, 3072);
  }
  static void TearDownTestSuite() { DeleteFileA(s_large.path.c_str()); }
  void SetUp() override {
    ViewerDialogTest::SetUp();
    Open();
  }

  Photo Write(const std::string& name, int width, int height, std::uint32_t recordedWidth) {
    Photo photo = WritePhoto(name, width, height, recordedWidth);
    m_written.push_back(photo.path);
    return photo;
  }
  std::string WriteBytes(const std::string& name, const fixture::Bytes& bytes) {
    const std::string path = TempFolder() + name;
    fixture::WriteFile(path, bytes);
    m_written.push_back(path);
    return path;
  }
  void List(const std::vector<std::string>& paths, int current = 0) {
    m_dialog.m_files = paths;
    m_dialog.m_current = current;
    m_dialog.UpdateNavButtons(static_cast<int>(paths.size()));
  }

  void PressEnlarge() {
    SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_ENLARGE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(m_dialog.m_window, IDC_ENLARGE)));
  }
  // Opens the frame, handles what that posts (the redisplay, the load) and gives its window.
  HWND OpenFrame() {
    PressEnlarge();
    Pump();
    EXPECT_NE(m_dialog.m_frame, nullptr);
    return m_dialog.m_frame ? m_dialog.m_frame->m_window : nullptr;
  }

  // The frame's outer size chosen so that its client area is exactly width x height.
  static void SetClientSize(HWND frame, int width, int height, int x = 10, int y = 10) {
    RECT outer, client;
    GetWindowRect(frame, &outer);
    GetClientRect(frame, &client);
    SetWindowPos(frame, nullptr, x, y, outer.right - outer.left - client.right + width,
                 outer.bottom - outer.top - client.bottom + height, SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(frame, &client);
    ASSERT_EQ(client.right, width);
    ASSERT_EQ(client.bottom, height);
  }

  // Runs the display cycle and hands the frame its WM_LOADPICTURE; the request it carried.
  LPARAM ShowAndLoad() {
    Pump();
    m_dialog.ShowCurrent();
    MSG message;
    const HWND frame = m_dialog.m_frame->m_window;
    if (!PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE)) {
      ADD_FAILURE() << "no WM_LOADPICTURE for the frame";
      return 0;
    }
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(m_dialog.m_current));
    EXPECT_EQ(DispatchMessageA(&message), 0);
    Pump();
    return message.lParam;
  }

  // Handles the queue until `window` gets `message` and gives that message back unhandled; false
  // when none came within a few seconds.
  static bool HandleAllBut(HWND window, UINT wanted, MSG& message) {
    bool held = false;
    return wintest::PumpUntil([&] { return held; }, 5000,
                              [&](const MSG& seen) {
                                if (seen.hwnd != window || seen.message != wanted)
                                  return wintest::Seen::kHandle;
                                message = seen;
                                held = true;
                                return wintest::Seen::kHoldAndStop;
                              });
  }

  struct Spot {
    int x, y;
    COLORREF colour;
  };
  static void ExpectSpots(HWND window, std::initializer_list<Spot> spots) {
    for (const Spot& spot : spots) {
      SCOPED_TRACE(testing::Message() << "pixel " << spot.x << "," << spot.y);
      const COLORREF actual = wintest::PixelAt(window, spot.x, spot.y);
      EXPECT_NEAR(GetRValue(actual), GetRValue(spot.colour), 24);
      EXPECT_NEAR(GetGValue(actual), GetGValue(spot.colour), 24);
      EXPECT_NEAR(GetBValue(actual), GetBValue(spot.colour), 24);
    }
  }

  static inline Photo s_large;
};

TEST_F(FrameTest, EnlargeOpensAnOwnedFrameBesideTheDialog) {
  const Photo photo = Write("kamvista frame open.jpg", 96, 64, 96);
  List({photo.path});
  MoveWindow(m_dialog.m_window, 1000, 100, 240, 700, TRUE);
  Pump();
  ASSERT_EQ(m_dialog.m_frame, nullptr);

  PressEnlarge();
  ASSERT_NE(m_dialog.m_frame, nullptr);
  const HWND frame = m_dialog.m_frame->m_window;
  ASSERT_TRUE(IsWindow(frame));
  RECT rect;
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.left, 68);
  EXPECT_EQ(rect.top, 100);
  EXPECT_EQ(rect.right, 1000);
  EXPECT_EQ(rect.bottom, 800);

  const DWORD style = GetWindowLongA(frame, GWL_STYLE);
  EXPECT_EQ(style & kFrameStyle, kFrameStyle);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_CHILD), 0u) << "no minimise box, and top-level";
  EXPECT_NE(GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(GetWindow(frame, GW_OWNER), m_dialog.m_window);
  EXPECT_EQ(WindowText(frame), "") << "untitled until the first photo";
  const DWORD classStyle = GetClassLongA(frame, GCL_STYLE);
  EXPECT_EQ(classStyle & (CS_HREDRAW | CS_VREDRAW), static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
  const LRESULT dialogIcon = SendMessageA(m_dialog.m_window, WM_GETICON, ICON_SMALL, 0);
  ASSERT_NE(dialogIcon, 0);
  EXPECT_EQ(SendMessageA(frame, WM_GETICON, ICON_SMALL, 0), dialogIcon);
  EXPECT_EQ(SendMessageA(frame, WM_GETICON, ICON_BIG, 0), 0) << "the large icon stays the class's";

  // The redisplay it posted runs the cycle, which tells the new frame the current photo.
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, m_dialog.m_window, WM_REDISPLAY, WM_REDISPLAY, PM_REMOVE));
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
  DispatchMessageA(&message);
  Pump();
  EXPECT_EQ(WindowText(frame), photo.path + " (96X64)");

  // Pressed again: the same frame, nothing posted, nothing moved.
  SetWindowPos(frame, nullptr, 5, 5, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  CPicFrame* const open = m_dialog.m_frame;
  PressEnlarge();
  EXPECT_EQ(m_dialog.m_frame, open);
  EXPECT_FALSE(PeekMessageA(&message, m_dialog.m_window, WM_REDISPLAY, WM_REDISPLAY, PM_REMOVE));
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.left, 5);
  EXPECT_EQ(rect.right, 305);
}

TEST_F(FrameTest, TheLeftEdgeMayLieOffTheScreen) {
  List({s_large.path});
  MoveWindow(m_dialog.m_window, 100, 50, 240, 700, TRUE);
  PressEnlarge();
  ASSERT_NE(m_dialog.m_frame, nullptr);
  RECT rect;
  GetWindowRect(m_dialog.m_frame->m_window, &rect);
  EXPECT_EQ(rect.left, -832);
  EXPECT_EQ(rect.right, 100);
}

TEST_F(FrameTest, ReductionFromTheRecordedWidthGivesTheDecodedSizeAndTitle) {
  const Photo mid = Write("kamvista frame mid.jpg", 640, 480, 640);
  // A camera that records no width: the request falls back to a full-size decode.
  const Photo unrecorded = Write("kamvista frame unrecorded.jpg", 320, 240, 0);
  // The recorded width is what counts, not the picture's own.
  const Photo overstated = Write("kamvista frame overstated.jpg", 320, 240, 2560);
  struct Case {
    const Photo* photo;
    int clientWidth;
    LPARAM request;
    int width, height;
  };
  const Case cases[] = {
      {&s_large, 400, 7, 768, 576},    {&s_large, 384, 8, 384, 288},    {&s_large, 300, 8, 384, 288},
      {&s_large, 1000, 3, 1536, 1152}, {&mid, 800, 1, 640, 480},        {&mid, 640, 1, 640, 480},
      {&mid, 200, 3, 320, 240},        {&unrecorded, 200, 1, 320, 240}, {&overstated, 640, 4, 80, 60},
  };
  List({mid.path, s_large.path, unrecorded.path, overstated.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.photo->path << " in " << c.clientWidth);
    for (std::size_t i = 0; i < m_dialog.m_files.size(); ++i) {
      if (m_dialog.m_files[i] == c.photo->path) m_dialog.m_current = static_cast<int>(i);
    }
    SetClientSize(frame, c.clientWidth, 200);
    EXPECT_EQ(ShowAndLoad(), c.request);
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_width, c.width);
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_height, c.height);
    EXPECT_EQ(WindowText(frame),
              c.photo->path + " (" + std::to_string(c.width) + "X" + std::to_string(c.height) + ")");
  }
}

TEST_F(FrameTest, LoadingPostsARepaintThatDrawsBarsAndPicture) {
  const Photo photo = Write("kamvista frame bars.jpg", 384, 288, 384);
  List({photo.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 640, 400);
  Pump();
  wintest::FillClient(frame, kGreen);
  ValidateRect(frame, nullptr);

  m_dialog.ShowCurrent();
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE));
  DispatchMessageA(&message);
  // The decode goes on between the other messages; the photo is drawn only by the repaint it posts
  // at its end.
  ASSERT_TRUE(HandleAllBut(frame, WM_PAINT, message)) << "a repaint was posted";
  ExpectSpots(frame, {{320, 200, kGreen}});  // nothing drawn before the repaint is handled
  EXPECT_EQ(message.wParam, 0u);
  EXPECT_EQ(message.lParam, 0);
  DispatchMessageA(&message);

  // Scaled by height: dw 533, m 53; bars 0..53 and 586..639, the quadrants between.
  ExpectSpots(frame, {{1, 200, kBlack},
                      {51, 200, kBlack},
                      {60, 20, kRed},
                      {580, 20, kGreen},
                      {60, 380, kBlue},
                      {580, 380, kWhite},
                      {588, 200, kBlack},
                      {638, 399, kBlack}});
}

// A portrait photo stored as landscape pixels with Orientation 6 stands upright in both the preview
// (from its thumbnail) and the frame (from the whole photo): the stored quadrants red, green, blue,
// white turned a quarter clockwise are blue, red, white, green.
TEST_F(FrameTest, AnOrientationSixPhotoStandsUprightInThePreviewAndTheFrame) {
  fixture::CameraShot shot;
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(64, 48));
  shot.orientation = 6;
  shot.width = 384;
  shot.height = 288;
  const std::string path =
      WriteBytes("kamvista frame portrait.jpg", fixture::CameraPhotoFile(shot, fixture::Quadrants(384, 288)));
  List({path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 640, 400);
  EXPECT_EQ(ShowAndLoad(), LoadPictureParam(1, picture::Orientation::kTurn90)) << "by the upright width, 288";
  ASSERT_TRUE(wintest::PumpUntil([&] { return !m_dialog.m_frame->Loading(); }, 5000));
  Pump();

  EXPECT_EQ(m_dialog.m_picture.m_width, 48);
  EXPECT_EQ(m_dialog.m_picture.m_height, 64);
  RECT area;
  GetWindowRect(GetDlgItem(m_dialog.m_window, IDC_DROPAREA), &area);
  MapWindowPoints(nullptr, m_dialog.m_window, reinterpret_cast<POINT*>(&area), 2);
  const auto fit = picture::FitInto(area.right - area.left, area.bottom - area.top, 48, 64);
  const int left = area.left + fit.x + fit.width / 4, right = area.left + fit.x + fit.width * 3 / 4;
  const int top = area.top + fit.y + fit.height / 4, bottom = area.top + fit.y + fit.height * 3 / 4;
  ExpectSpots(m_dialog.m_window,
              {{left, top, kBlue}, {right, top, kRed}, {left, bottom, kWhite}, {right, bottom, kGreen}});

  EXPECT_EQ(WindowText(frame), path + " (288X384)");
  // Scaled by height: 288 x 384 in 640 x 400 is 300 wide, margins of 170.
  ExpectSpots(frame, {{100, 200, kBlack},
                      {245, 100, kBlue},
                      {395, 100, kRed},
                      {245, 300, kWhite},
                      {395, 300, kGreen},
                      {560, 200, kBlack}});
}

// A DNG shows its smallest JPEG preview in the preview and its largest in the frame; its sensor data,
// lossless JPEG, in neither.
TEST_F(FrameTest, ADngShowsItsPreviewsInBoth) {
  fixture::JpegPicture small = fixture::Quadrants(64, 48), large = fixture::Quadrants(384, 288);
  small.jfif = large.jfif = false;
  using fixture::RawEntry;
  std::vector<RawEntry> ifd0 = {fixture::RawLong(0x00FE, 1), fixture::SubIfds()};
  for (const RawEntry& e : fixture::StripPreview(0, 7)) ifd0.push_back(e);
  const fixture::RawTiffFile dng =
      fixture::BuildRawTiff({fixture::ByteOrder::kIntel,
                             42,
                             {ifd0},
                             {fixture::StripPreview(1, 7)},
                             {fixture::EncodeJpeg(small), fixture::EncodeJpeg(large)}});
  const std::string path = WriteBytes("kamvista frame raw.dng", dng.bytes);
  List({path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 640, 400);
  ShowAndLoad();
  ASSERT_TRUE(wintest::PumpUntil([&] { return !m_dialog.m_frame->Loading(); }, 5000));
  Pump();

  EXPECT_EQ(m_dialog.m_picture.m_width, 64);
  EXPECT_EQ(m_dialog.m_picture.m_height, 48);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_dialog.m_window, IDC_DROPAREA))) << "the preview took the area";
  EXPECT_EQ(WindowText(frame), path + " (384X288)");
  // Scaled by height: 533 wide, margins of 53.
  ExpectSpots(frame,
              {{20, 200, kBlack}, {60, 20, kRed}, {580, 20, kGreen}, {60, 380, kBlue}, {580, 380, kWhite}});
}

TEST_F(FrameTest, ResizingRedrawsTheSameBitmapWithoutReadingTheFile) {
  const Photo photo = Write("kamvista frame resize.jpg", 384, 288, 384);
  List({photo.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 640, 400);
  ShowAndLoad();
  const HBITMAP bitmap = m_dialog.m_frame->m_picture.m_bitmap.Get();
  ASSERT_NE(bitmap, nullptr);
  const std::string title = WindowText(frame);
  // Read again, the file would now fail to decode and leave only black.
  ASSERT_TRUE(DeleteFileA(photo.path.c_str()));

  SetClientSize(frame, 400, 500);
  Pump();
  EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), bitmap);
  EXPECT_EQ(WindowText(frame), title);
  // Scaled by width: dh 300, m 100; bars 0..100 and 399..499.
  ExpectSpots(frame, {{200, 1, kBlack},
                      {200, 98, kBlack},
                      {20, 110, kRed},
                      {380, 110, kGreen},
                      {20, 390, kBlue},
                      {380, 390, kWhite},
                      {200, 402, kBlack}});

  // Maximised: the same bitmap again, fitted to the new client area.
  ShowWindow(frame, SW_MAXIMIZE);
  Pump();
  EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), bitmap);
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_GT(client.right, 400);
  ExpectSpots(frame, {{client.right / 4, client.bottom / 4, kRed},
                      {client.right * 3 / 4, client.bottom * 3 / 4, kWhite}});
}

// Every title the frame is given, as the window receives it: one for each photo the frame decoded.
class TitleLog {
 public:
  explicit TitleLog(HWND frame) : m_frame(frame) {
    s_active = this;
    m_hook = SetWindowsHookExA(WH_CALLWNDPROC, Record, nullptr, GetCurrentThreadId());
  }
  ~TitleLog() {
    UnhookWindowsHookEx(m_hook);
    s_active = nullptr;
  }
  std::vector<std::string> m_titles;

 private:
  static LRESULT CALLBACK Record(int code, WPARAM wParam, LPARAM lParam) {
    const auto& call = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && s_active && call.hwnd == s_active->m_frame && call.message == WM_SETTEXT) {
      s_active->m_titles.emplace_back(reinterpret_cast<const char*>(call.lParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline TitleLog* s_active = nullptr;
  HWND m_frame;
  HHOOK m_hook;
};

// Quick presses: each step posts a request, and only the photo the user stopped at is decoded.
// Requests with a newer one behind them are dropped unread (the photos passed over here do not even
// exist, which a decode would have shown as a title of size 0X0), and a decode under way gives way
// to a press waiting behind it and is dropped once the press has asked for the next photo.
TEST_F(FrameTest, OnlyThePhotoSteppedToLastIsDecoded) {
  const Photo first = Write("kamvista frame quick 0.jpg", 384, 288, 384);
  const Photo last = Write("kamvista frame quick 9.jpg", 288, 384, 288);
  std::vector<std::string> paths = {first.path};
  for (int i = 1; i < 9; ++i)
    paths.push_back(TempFolder() + "kamvista frame passed " + std::to_string(i) + ".jpg");
  paths.push_back(last.path);
  for (std::size_t i = 1; i + 1 < paths.size(); ++i) DeleteFileA(paths[i].c_str());
  List(paths);
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_EQ(WindowText(frame), first.path + " (384X288)");

  {
    SCOPED_TRACE("nine steps queued");
    TitleLog log(frame);
    for (int i = 0; i < 9; ++i) m_dialog.OnNextPhoto();
    Pump();
    EXPECT_EQ(log.m_titles, std::vector<std::string>{last.path + " (288X384)"});
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_width, 288);
  }
  // The decode gives way to a repaint by a timer, after every posted message, and to posted messages
  // alone by a message of its own, which can come up before the press's request.
  for (bool repaintPending : {true, false}) {
    SCOPED_TRACE(repaintPending ? "a press and a repaint behind a decode under way"
                                : "a press behind a decode under way");
    const HBITMAP shown = m_dialog.m_frame->m_picture.m_bitmap.Get();
    TitleLog log(frame);
    m_dialog.m_current = 0;
    m_dialog.ShowCurrent();  // the first photo is asked for...
    PostMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_PREV, BN_CLICKED), 0);  // ...then passed
    if (!repaintPending) {
      for (HWND window : {m_dialog.m_window, frame})
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      ASSERT_EQ(HIWORD(GetQueueStatus(QS_PAINT)), 0u);
    }
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE));
    DispatchMessageA(&message);
    EXPECT_TRUE(m_dialog.m_frame->Loading()) << "the press goes first";
    EXPECT_TRUE(log.m_titles.empty());
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), shown) << "the last photo stays meanwhile";
    Pump();
    EXPECT_EQ(m_dialog.m_current, 9);
    EXPECT_EQ(log.m_titles, std::vector<std::string>{last.path + " (288X384)"});
  }
}

// The frame decodes a JPEG on this thread between the user's messages, its file open meanwhile. The
// same photo shown again then (a list of one stepped on) still lists its table, which the reader
// reads opening the file for itself alone, and the frame ends on the photo.
TEST_F(FrameTest, ShowingAgainThePhotoUnderDecodeListsItsTable) {
  const Photo photo = Write("kamvista frame again.jpg", 384, 288, 384);
  List({photo.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  m_dialog.ShowCurrent();
  // Something waits, so the decode stops after its first piece of work, the file still open.
  PostMessageA(m_dialog.m_window, WM_NULL, 0, 0);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE));
  DispatchMessageA(&message);
  ASSERT_TRUE(m_dialog.m_frame->Loading());

  m_dialog.ShowCurrent();
  EXPECT_FALSE(m_dialog.m_reader.m_lines.empty()) << "the table of the photo under decode";
  EXPECT_EQ(m_dialog.m_reader.m_imageWidth, 384);
  Pump();
  ASSERT_TRUE(wintest::PumpUntil([&] { return !m_dialog.m_frame->Loading(); }, 5000));
  EXPECT_EQ(WindowText(frame), photo.path + " (384X288)");
}

TEST_F(FrameTest, TheBackgroundIsNeverErased) {
  List({s_large.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 200, 100);
  Pump();
  wintest::FillClient(frame, kGreen);
  HDC dc = GetDC(frame);
  EXPECT_NE(SendMessageA(frame, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
  ReleaseDC(frame, dc);
  ExpectSpots(frame, {{100, 50, kGreen}});
}

TEST_F(FrameTest, BeforeTheFirstPhotoTheFramePaintsNothing) {
  List({s_large.path});
  PressEnlarge();  // the redisplay stays queued: no photo reaches the frame
  ASSERT_NE(m_dialog.m_frame, nullptr);
  const HWND frame = m_dialog.m_frame->m_window;
  SetClientSize(frame, 200, 100);
  wintest::FillClient(frame, kGreen);
  SendMessageA(frame, WM_PAINT, 0, 0);
  ExpectSpots(frame, {{100, 50, kGreen}});
  EXPECT_EQ(WindowText(frame), "");
}

// The decision for a photo that does not decode: the title keeps the form but gives the size of
// what is shown, 0X0, and the whole client area is black, whatever was there before. libjpeg decodes
// no HEIF or PNG, nor a DNG that holds no JPEG preview: for them too, and without a box.
TEST_F(FrameTest, AFailedDecodeShowsBlackAndASizeOfNothing) {
  fixture::CameraShot shot;
  shot.width = 2048;
  const std::string noImage =
      WriteBytes("kamvista frame no image.jpg", fixture::JpegWithApp1(fixture::CameraExif(shot)));
  const std::string missing = TempFolder() + "kamvista frame missing.jpg";
  DeleteFileA(missing.c_str());
  const Photo good = Write("kamvista frame good.jpg", 384, 288, 384);
  std::vector<std::string> bads = {noImage, missing};
  bads.push_back(
      WriteBytes("kamvista frame raw.dng", wintest::ContainerPhoto("kamvista frame raw.dng", shot)));
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(64, 48));
  for (const char* name : {"kamvista frame phone.HEIC", "kamvista frame screen.png"})
    bads.push_back(WriteBytes(name, wintest::ContainerPhoto(name, shot)));

  for (const std::string& bad : bads) {
    SCOPED_TRACE(bad);
    for (bool afterAPhoto : {true, false}) {
      SCOPED_TRACE(afterAPhoto ? "after a photo" : "as the first photo");
      List({good.path, bad}, afterAPhoto ? 0 : 1);
      const HWND frame = OpenFrame();
      ASSERT_NE(frame, nullptr);
      SetClientSize(frame, 320, 240);
      Pump();
      wintest::FillClient(frame, kGreen);
      if (afterAPhoto) {
        ShowAndLoad();
        ExpectSpots(frame, {{80, 60, kRed}});
        m_dialog.m_current = 1;
      }
      const auto boxes = ModalWatch::Run([&] { ShowAndLoad(); });
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(WindowText(frame), bad + " (0X0)");
      EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), nullptr);
      ExpectSpots(frame, {{1, 1, kBlack}, {160, 120, kBlack}, {80, 60, kBlack}, {318, 238, kBlack}});
      // Resized, still black.
      SetClientSize(frame, 200, 300);
      Pump();
      ExpectSpots(frame, {{100, 150, kBlack}});
      SendMessageA(frame, WM_CLOSE, 0, 0);
      ASSERT_EQ(m_dialog.m_frame, nullptr);
    }
  }
}

// Stepping with the frame open, from a JPEG to photos libjpeg cannot decode and back: each JPEG is
// shown again, each of the others turns the frame black with a size of nothing rather than keep the
// photo before it, and no step raises a box.
TEST_F(FrameTest, SteppingBetweenJpegsAndPhotosItCannotDecode) {
  const Photo jpeg = Write("kamvista frame step.jpg", 384, 288, 384);
  fixture::CameraShot shot;
  std::vector<std::string> paths = {jpeg.path};
  for (const char* name :
       {"kamvista frame step.HEIC", "kamvista frame step.png", "kamvista frame step.dng"}) {
    paths.push_back(WriteBytes(name, wintest::ContainerPhoto(name, shot)));
    paths.push_back(jpeg.path);
  }
  List(paths);
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 320, 240);
  ShowAndLoad();
  const auto boxes = ModalWatch::Run([&] {
    for (std::size_t step = 1; step <= paths.size(); ++step) {
      const std::string& path = paths[step % paths.size()];
      SCOPED_TRACE(testing::Message() << "step " << step << ": " << path);
      SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
      Pump();
      ASSERT_EQ(m_dialog.m_current, static_cast<int>(step % paths.size()));
      if (path == jpeg.path) {
        EXPECT_EQ(WindowText(frame), path + " (384X288)");
        EXPECT_NE(m_dialog.m_frame->m_picture.m_bitmap.Get(), nullptr);
        ExpectSpots(frame, {{80, 60, kRed}, {240, 60, kGreen}, {80, 180, kBlue}, {240, 180, kWhite}});
      } else {
        EXPECT_EQ(WindowText(frame), path + " (0X0)");
        EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), nullptr);
        ExpectSpots(frame, {{80, 60, kBlack}, {240, 60, kBlack}, {80, 180, kBlack}, {240, 180, kBlack}});
      }
    }
  });
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameTest, AnIndexOutsideTheListEndsInAStopBoxAndChangesNothing) {
  const Photo photo = Write("kamvista frame stop.jpg", 96, 64, 96);
  List({photo.path, s_large.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  const std::string title = WindowText(frame);
  ASSERT_EQ(title, photo.path + " (96X64)");
  const HBITMAP bitmap = m_dialog.m_frame->m_picture.m_bitmap.Get();

  for (WPARAM index :
       {static_cast<WPARAM>(-1), WPARAM{2}, WPARAM{1000}, static_cast<WPARAM>(INT_PTR{-5000})}) {
    SCOPED_TRACE(static_cast<INT_PTR>(index));
    LRESULT result = -1;
    const auto seen = ModalWatch::Run([&] { result = SendMessageA(frame, WM_LOADPICTURE, index, 1); }, {},
                                      ModalWatch::PressOk);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, kTestAppName);
    bool said = false;
    for (const std::string& text : seen[0].texts)
      said = said || text == "An invalid argument was encountered.";
    EXPECT_TRUE(said);
    EXPECT_EQ(seen[0].icon, LoadIconA(nullptr, IDI_HAND)) << "the stop icon";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(WindowText(frame), title);
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), bitmap);
  }

  // A posted index that the list outgrew before it was handled: the same box, then on as before.
  m_dialog.m_current = 1;
  m_dialog.ShowCurrent();
  m_dialog.m_files.resize(1);
  const auto seen = ModalWatch::Run([] { Pump(); }, {}, ModalWatch::PressOk);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(WindowText(frame), title);
  EXPECT_EQ(SendMessageA(frame, WM_LOADPICTURE, 0, 1), 0);
  EXPECT_EQ(WindowText(frame), title);
}

TEST_F(FrameTest, ClosingForgetsTheFrameAndEnlargeOpensANewOne) {
  const Photo first = Write("kamvista frame first.jpg", 96, 64, 96);
  const Photo second = Write("kamvista frame second.jpg", 64, 96, 64);
  List({first.path, second.path});
  HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  for (UINT how : {UINT{WM_CLOSE}, UINT{WM_SYSCOMMAND}}) {
    SCOPED_TRACE(how);
    if (how == WM_CLOSE) {
      SendMessageA(frame, WM_CLOSE, 0, 0);
    } else {
      SendMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    Pump();
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(m_dialog.m_frame, nullptr);
    // Without a frame the cycle tells no one.
    m_dialog.ShowCurrent();
    Pump();

    frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(WindowText(frame), first.path + " (96X64)") << "the new frame is fed";
  }
}

TEST_F(FrameTest, WithTheStartOptionShowingAPhotoOpensAndFeedsTheFrame) {
  const Photo first = Write("kamvista frame auto 1.jpg", 96, 64, 96);
  const Photo second = Write("kamvista frame auto 2.jpg", 64, 96, 64);
  List({first.path, second.path});
  m_dialog.m_expandPicture = 1;
  m_dialog.ShowCurrent();
  Pump();
  ASSERT_NE(m_dialog.m_frame, nullptr);
  HWND frame = m_dialog.m_frame->m_window;
  EXPECT_EQ(WindowText(frame), first.path + " (96X64)");

  SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
  Pump();
  EXPECT_EQ(m_dialog.m_frame->m_window, frame) << "an open frame stays";
  EXPECT_EQ(WindowText(frame), second.path + " (64X96)");

  // Closed by the user, it comes back with the next photo.
  SendMessageA(frame, WM_CLOSE, 0, 0);
  ASSERT_EQ(m_dialog.m_frame, nullptr);
  SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
  Pump();
  ASSERT_NE(m_dialog.m_frame, nullptr);
  EXPECT_EQ(WindowText(m_dialog.m_frame->m_window), first.path + " (96X64)");

  // With the option off, a closed frame stays closed.
  SendMessageA(m_dialog.m_frame->m_window, WM_CLOSE, 0, 0);
  m_dialog.m_expandPicture = 0;
  SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
  Pump();
  EXPECT_EQ(m_dialog.m_frame, nullptr);
}

TEST_F(FrameTest, TheFrameGoesWithTheDialog) {
  List({s_large.path});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  DestroyWindow(m_dialog.m_window);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(m_dialog.m_frame, nullptr);
}

TEST_F(FrameTest, ADialogObjectDeletedWithItsWindowOpenTakesItsFrameAlong) {
  List({s_large.path});
  auto other = std::make_unique<CViewerDlg>();
  ASSERT_TRUE(other->Create());
  ASSERT_EQ(g_pViewerDlg, other.get());
  other->m_files = {s_large.path};
  other->OnEnlarge();
  ASSERT_NE(other->m_frame, nullptr);
  const HWND frame = other->m_frame->m_window;
  other.reset();
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(g_pViewerDlg, nullptr) << "no pointer to a dead dialog is left";

  // A frame with no dialog to ask has no list: any index is outside it.
  auto* orphan = new CPicFrame;
  ASSERT_TRUE(orphan->Create("orphan", WS_POPUP, RECT{0, 0, 50, 50}, nullptr));
  const auto seen =
      ModalWatch::Run([&] { SendMessageA(orphan->m_window, WM_LOADPICTURE, 0, 1); }, {}, ModalWatch::PressOk);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(WindowText(orphan->m_window), "orphan");
  DestroyWindow(orphan->m_window);
}

TEST_F(FrameTest, AnotherFrameDoesNotClearTheDialogsOwn) {
  List({s_large.path});
  ASSERT_NE(OpenFrame(), nullptr);
  CPicFrame* const own = m_dialog.m_frame;
  auto* stray = new CPicFrame;
  ASSERT_TRUE(stray->Create("stray", WS_POPUP, RECT{0, 0, 50, 50}, nullptr));
  DestroyWindow(stray->m_window);
  EXPECT_EQ(m_dialog.m_frame, own);
}

}  // namespace

namespace {

// Pictures the system's imaging component decodes, on a thread of their own: in the frame and in the
// preview of a photo that has no EXIF thumbnail.
class SystemPictureTest : public FrameTest {
 protected:
  // The frame open over `paths`, its client area width x height; null when it did not open.
  HWND FrameOver(const std::vector<std::string>& paths, int width, int height) {
    List(paths);
    const HWND frame = OpenFrame();
    if (frame) SetClientSize(frame, width, height);
    return frame;
  }
  // The display cycle and the frame's request, then until both the frame's and the preview's
  // decodes are over; the request.
  LPARAM ShowAndWait() {
    const LPARAM request = ShowAndLoad();
    EXPECT_TRUE(wintest::PumpUntil([&] { return !m_dialog.m_frame->Loading() && !m_dialog.PreviewLoading(); },
                                   10000));
    Pump();
    return request;
  }
  // A HEIF or WebP photo of fixture/viewer_pictures.h, which the native build wrote into the folder
  // ctest names in KAMVISTA_VIEWER_PICTURES (these builds have no encoders).
  static std::string LibraryPicture(const std::string& name) {
    const char* folder = std::getenv("KAMVISTA_VIEWER_PICTURES");
    if (!folder || !*folder) {
      ADD_FAILURE() << "KAMVISTA_VIEWER_PICTURES names no folder: run the suite through ctest";
      return name;
    }
    const std::string path = std::string(folder) + "\\" + name;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    return path;
  }
  // Four quadrants; with `clearCorner` the red one is fully transparent.
  static fixture::RgbaPixel Pixels(int width, int height, bool clearCorner) {
    return [=](int x, int y, std::uint16_t* rgba) {
      fixture::QuadrantPixels(width, height)(x, y, rgba);
      if (clearCorner && x < width / 2 && y < height / 2) rgba[3] = 0;
    };
  }
  std::string WritePng(const std::string& name, int width, int height, int depth = 8,
                       bool clearCorner = false) {
    fixture::PngPicture png;
    png.width = width;
    png.height = height;
    png.bitDepth = depth;
    png.alpha = clearCorner;
    png.pixel = Pixels(width, height, clearCorner);
    return WriteBytes(name, fixture::EncodePng(png));
  }
  // The four quadrants' colours at their middles, for a width x height picture fitted into `area`
  // of `window`'s client area.
  static void ExpectQuadrants(HWND window, const RECT& area, int width, int height,
                              const COLORREF (&expected)[4]) {
    const auto fit = picture::FitInto(area.right - area.left, area.bottom - area.top, width, height);
    const int left = area.left + fit.x + fit.width / 4, right = area.left + fit.x + fit.width * 3 / 4;
    const int top = area.top + fit.y + fit.height / 4, bottom = area.top + fit.y + fit.height * 3 / 4;
    ExpectSpots(window, {{left, top, expected[0]},
                         {right, top, expected[1]},
                         {left, bottom, expected[2]},
                         {right, bottom, expected[3]}});
  }
  // The same in the preview area, fitted as the preview fits.
  void ExpectPreview(int width, int height, const COLORREF (&expected)[4]) {
    RECT area;
    GetWindowRect(GetDlgItem(m_dialog.m_window, IDC_DROPAREA), &area);
    MapWindowPoints(nullptr, m_dialog.m_window, reinterpret_cast<POINT*>(&area), 2);
    ExpectQuadrants(m_dialog.m_window, area, width, height, expected);
  }
};

TEST_F(SystemPictureTest, EachFormatShowsInTheFrameAndThePreview) {
  const int w = 200, h = 150;
  fixture::GifPicture gif{w, h, {fixture::QuadrantPixels(w, h), Pixels(w, h, true)}};
  fixture::TiffPicture tiff{w, h, true, fixture::QuadrantPixels(w, h)};
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Case {
    std::string path;
    COLORREF topLeft;  // what the red quadrant shows as
  };
  const Case cases[] = {
      {WritePng("kamvista system rgb.png", w, h), kRed},
      {WritePng("kamvista system alpha.png", w, h, 8, true), face},
      {WritePng("kamvista system alpha16.png", w, h, 16, true), face},
      {WritePng("kamvista system rgb16.png", w, h, 16), kRed},
      {WriteBytes("kamvista system.gif", fixture::EncodeGif(gif)), kRed},  // the first frame
      {WriteBytes("kamvista system.tif", fixture::EncodeTiff(tiff)), kRed},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);
  const HWND frame = FrameOver(paths, 400, 300);
  ASSERT_NE(frame, nullptr);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    m_dialog.m_current = static_cast<int>(i);
    EXPECT_EQ(ShowAndLoad(), 1) << "reduced by the header's width, as none is recorded";
    EXPECT_EQ(WindowText(frame), paths[i] + " (200X150)");
    ExpectSpots(frame,
                {{100, 75, cases[i].topLeft}, {300, 75, kGreen}, {100, 225, kBlue}, {300, 225, kWhite}});
    ASSERT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr) << "the preview of a photo without a thumbnail";
    RECT area;
    GetWindowRect(GetDlgItem(m_dialog.m_window, IDC_DROPAREA), &area);
    EXPECT_EQ(m_dialog.m_picture.m_width,
              picture::ReducedSize(w, h, picture::ReductionForWidth(w, area.right - area.left)).width);
    ExpectPreview(w, h, {cases[i].topLeft, kGreen, kBlue, kWhite});
  }
}

// HEIF and WebP photos, decoded by libheif and libwebp: in the frame the primary picture, upright by
// the HEIF's own transformations, turned no further by the EXIF Orientation; in the preview a HEIF's thumbnail item where it has one, else the
// picture reduced; a WebP's alpha on the dialog's colour.
TEST_F(SystemPictureTest, HeifAndWebpShowInTheFrameAndThePreview) {
  const int w = fixture::kViewerPictureWidth, h = fixture::kViewerPictureHeight;
  const fixture::RgbaPicture quadrants = fixture::QuadrantPicture(w, h);
  const auto colour = [](const fixture::Rgba& c) { return RGB(c.r, c.g, c.b); };
  const COLORREF red = colour(quadrants.At(0, 0)), green = colour(quadrants.At(w - 1, 0));
  const COLORREF blue = colour(quadrants.At(0, h - 1)), yellow = colour(quadrants.At(w - 1, h - 1));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const auto half = [](BYTE over, BYTE under) { return static_cast<BYTE>((over * 128 + under * 127 + 127) / 255); };
  const COLORREF greenOnFace = RGB(half(GetRValue(green), GetRValue(face)), half(GetGValue(green), GetGValue(face)),
                                   half(GetBValue(green), GetBValue(face)));
  const COLORREF thumbnail = colour(fixture::kViewerThumbnailColour);
  struct Case {
    std::string path;
    int width, height;                // as shown: the turned HEIC stands upright
    COLORREF frame[4];                // top-left, top-right, bottom-left, bottom-right
    int previewWidth, previewHeight;  // 0: the picture reduced for the preview
    COLORREF preview[4];
  };
  const Case cases[] = {
      {LibraryPicture(fixture::kViewerHeicWithThumbnail), w, h, {red, green, blue, yellow}, 64, 48,
       {thumbnail, thumbnail, thumbnail, thumbnail}},
      {LibraryPicture(fixture::kViewerHeicTurned), h, w, {blue, red, yellow, green}, 0, 0,
       {blue, red, yellow, green}},
      {LibraryPicture(fixture::kViewerWebp), w, h, {red, green, blue, yellow}, 0, 0, {red, green, blue, yellow}},
      {LibraryPicture(fixture::kViewerWebpAlpha), w, h, {red, greenOnFace, face, yellow}, 0, 0,
       {red, greenOnFace, face, yellow}},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(c.path);
  const HWND frame = FrameOver(paths, 400, 300);
  ASSERT_NE(frame, nullptr);
  RECT area;
  GetWindowRect(GetDlgItem(m_dialog.m_window, IDC_DROPAREA), &area);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const Case& c = cases[i];
    m_dialog.m_current = static_cast<int>(i);
    EXPECT_EQ(ShowAndWait(), 1) << "reduced by the size libheif or libwebp reads, as none is recorded, and "
                                   "by no orientation, a HEIF's EXIF Orientation included";
    if (c.path.find(fixture::kViewerHeicTurned) != std::string::npos) {
      EXPECT_EQ(m_dialog.m_reader.m_orientation, 6) << "the Exif item says orientation 6 too";
    }
    EXPECT_EQ(WindowText(frame), paths[i] + " (" + std::to_string(c.width) + "X" + std::to_string(c.height) + ")");
    ExpectQuadrants(frame, RECT{0, 0, 400, 300}, c.width, c.height, c.frame);
    ASSERT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
    const picture::PixelSize preview =
        c.previewWidth ? picture::PixelSize{c.previewWidth, c.previewHeight}
                       : picture::ReducedSize(c.width, c.height,
                                              picture::ReductionForWidth(c.width, area.right - area.left));
    EXPECT_EQ(m_dialog.m_picture.m_width, preview.width);
    EXPECT_EQ(m_dialog.m_picture.m_height, preview.height);
    ExpectPreview(preview.width, preview.height, c.preview);
  }
}

// A picture whose EXIF Orientation says it lies on its side or upside down stands upright in the
// frame and the preview: a PNG's eXIf chunk and a TIFF's IFD0 say so. The stored quadrants are red,
// green, blue, white.
TEST_F(SystemPictureTest, APictureIsShownUprightAsItsOrientationSays) {
  const int w = 200, h = 150;
  struct Case {
    const char* name;
    picture::Orientation orientation;
    COLORREF upright[4];  // top-left, top-right, bottom-left, bottom-right
  };
  const Case cases[] = {
      {"kamvista turned 6.png", picture::Orientation::kTurn90, {kBlue, kRed, kWhite, kGreen}},
      {"kamvista turned 3.png", picture::Orientation::kTurn180, {kWhite, kBlue, kGreen, kRed}},
      {"kamvista turned 8.tif", picture::Orientation::kTurn270, {kGreen, kWhite, kRed, kBlue}},
      {"kamvista turned 2.tif", picture::Orientation::kMirrorH, {kGreen, kRed, kWhite, kBlue}},
  };
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    const auto exif = static_cast<std::uint16_t>(c.orientation);
    if (wintest::EndsWithNoCase(c.name, ".tif")) {
      fixture::TiffPicture tiff{w, h, false, fixture::QuadrantPixels(w, h), exif};
      paths.push_back(WriteBytes(c.name, fixture::EncodeTiff(tiff)));
    } else {
      fixture::PngPicture png;
      png.width = w;
      png.height = h;
      png.pixel = fixture::QuadrantPixels(w, h);
      png.exifTiff = fixture::Tiff(fixture::ByteOrder::kMotorola).Ifd0({fixture::Short(0x0112, exif)}).Build();
      paths.push_back(WriteBytes(c.name, fixture::EncodePng(png)));
    }
  }
  const HWND frame = FrameOver(paths, 400, 300);
  ASSERT_NE(frame, nullptr);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const Case& c = cases[i];
    const picture::PixelSize upright = picture::TurnedSize({w, h}, c.orientation);
    m_dialog.m_current = static_cast<int>(i);
    EXPECT_EQ(ShowAndWait(), LoadPictureParam(1, c.orientation));
    EXPECT_EQ(WindowText(frame),
              paths[i] + " (" + std::to_string(upright.width) + "X" + std::to_string(upright.height) + ")");
    ExpectQuadrants(frame, RECT{0, 0, 400, 300}, upright.width, upright.height, c.upright);
    ASSERT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
    EXPECT_EQ(m_dialog.m_picture.m_width < m_dialog.m_picture.m_height, upright.width < upright.height);
    ExpectPreview(upright.width, upright.height, c.upright);
  }
}

// The frame's reduction for a picture that records no width comes from its header.
TEST_F(SystemPictureTest, AWidePictureIsReducedByItsDeclaredWidth) {
  List({WritePng("kamvista system wide.png", 1600, 400)});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  SetClientSize(frame, 400, 300);
  EXPECT_EQ(ShowAndLoad(), 4);
  EXPECT_EQ(WindowText(frame), m_dialog.m_files[0] + " (400X100)");
}

// Each step asks for a picture while the one before is still being decoded on its thread: only the
// last is shown, in the frame and in the preview, and nothing stale comes after it. Through PNGs to a
// PNG or a JPEG, and through HEICs.
TEST_F(SystemPictureTest, SteppingQuicklyLeavesTheLastPictureAndNoStaleOne) {
  std::vector<std::string> pngs;
  for (int i = 0; i < 6; ++i)
    pngs.push_back(WritePng("kamvista quick " + std::to_string(i) + ".png", 600 + 40 * i, 300));
  std::vector<std::string> toJpeg = pngs;
  toJpeg.push_back(Write("kamvista quick last.jpg", 96, 64, 96).path);
  std::vector<std::string> heics;
  for (int i = 0; i < fixture::kViewerSteps; ++i)
    heics.push_back(LibraryPicture(fixture::kViewerStepPrefix + std::to_string(i) + ".heic"));
  RECT area;
  GetWindowRect(GetDlgItem(m_dialog.m_window, IDC_DROPAREA), &area);
  const auto previewWidth = [&](int width, int height) {
    return picture::ReducedSize(width, height, picture::ReductionForWidth(width, area.right - area.left)).width;
  };
  struct Case {
    const char* what;
    std::vector<std::string> list;
    int lastWidth, lastHeight;
    int previewWidth;  // the JPEG's thumbnail (64 x 48), or the last picture reduced for the preview
  };
  const int lastHeic = fixture::ViewerStepWidth(fixture::kViewerSteps - 1);
  const Case cases[] = {
      {"to a PNG", pngs, 800, 300, previewWidth(800, 300)},
      {"to a JPEG", toJpeg, 96, 64, 64},
      {"through HEICs", heics, lastHeic, fixture::kViewerStepHeight,
       previewWidth(lastHeic, fixture::kViewerStepHeight)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List(c.list);
    const HWND frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    SetClientSize(frame, 640, 320);
    Pump();
    TitleLog log(frame);
    m_dialog.OnNextPhoto();
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE));
    DispatchMessageA(&message);  // the second picture's decode is under way...
    ASSERT_TRUE(m_dialog.m_frame->Loading());
    for (std::size_t i = 2; i < c.list.size(); ++i) m_dialog.OnNextPhoto();  // ...as the user steps on
    Pump();
    ASSERT_EQ(m_dialog.m_current, static_cast<int>(c.list.size()) - 1);
    const std::string last =
        c.list.back() + " (" + std::to_string(c.lastWidth) + "X" + std::to_string(c.lastHeight) + ")";
    EXPECT_EQ(log.m_titles, std::vector<std::string>{last});
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_width, c.lastWidth);
    EXPECT_EQ(m_dialog.m_picture.m_width, c.previewWidth);
    EXPECT_EQ(BackgroundDecode::Live(), 0) << "every job let go";
    SendMessageA(frame, WM_CLOSE, 0, 0);
  }
}

// Bombs are refused before anything their size is allocated, quickly: a PNG of a few hundred bytes
// whose header declares 60,000 x 60,000, a HEIC whose picture declares as much, and one whose grid
// has 10,000 tiles. The frame says it shows nothing, and the preview stays bare.
TEST_F(SystemPictureTest, APictureBombIsRefusedQuickly) {
  const std::string bombs[] = {WriteBytes("kamvista system bomb.png", fixture::PngDeclaring(60000, 60000)),
                               LibraryPicture(fixture::kViewerHeicHuge), LibraryPicture(fixture::kViewerHeicTiles)};
  for (const std::string& bomb : bombs) {
    SCOPED_TRACE(bomb);
    const HWND frame = FrameOver({WritePng("kamvista system before.png", 64, 48), bomb}, 320, 240);
    ASSERT_NE(frame, nullptr);
    m_dialog.m_current = 1;
    ShowAndWait();
    EXPECT_EQ(WindowText(frame), bomb + " (0X0)");
    EXPECT_EQ(m_dialog.m_frame->m_picture.m_bitmap.Get(), nullptr);
    ExpectSpots(frame, {{160, 120, kBlack}});
    EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get(), nullptr);
    SendMessageA(frame, WM_CLOSE, 0, 0);
  }
}

// The frame closed while its picture is decoded on another thread: nothing is shown anywhere
// afterwards, nothing crashes, and the job is freed once the thread is done with it.
TEST_F(SystemPictureTest, ClosingTheFrameDuringADecodeIsClean) {
  const std::string big = WritePng("kamvista system big.png", 1800, 1200, 16, true);
  List({big});
  const HWND frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  m_dialog.ShowCurrent();
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE));
  DispatchMessageA(&message);
  ASSERT_TRUE(m_dialog.m_frame->Loading());
  ASSERT_GT(BackgroundDecode::Live(), 0);
  SendMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_dialog.m_frame, nullptr);
  EXPECT_TRUE(wintest::PumpUntil([] { return BackgroundDecode::Live() == 0; }, 30000));
  // The dialog's own preview of the same photo came through meanwhile.
  EXPECT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
}

}  // namespace
