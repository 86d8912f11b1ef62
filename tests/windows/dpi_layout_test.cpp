// The main dialog, its list and the enlarged window at one system DPI. dpi_layout.sh runs this suite
// in a prefix of its own at 96, 144 and 192 DPI (the prefix's LogPixels), each time on a screen of
// the same size in inches, and tells it in the environment:
//   KAMVISTA_DPI         the DPI the system must be at
//   KAMVISTA_DPI_RECORD  a file: the run at 96 DPI, where every control must fit the dialog and
//                        every text its control, writes there which do, the others read it, as
//                        nothing that fits at 96 DPI may be cut off at more
// The rules themselves (placement, the list under the drop area, the frame beside the dialog) hold
// at every DPI.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "picframe/pic_frame.h"
#include "res/resource.h"
#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "ansi_path/ansi_path.h"
#include "viewer/viewer_dlg.h"

namespace {

using wintest::TempFolder;

int AskedDpi() {
  const char* dpi = std::getenv("KAMVISTA_DPI");
  return dpi ? std::atoi(dpi) : 0;
}

std::string RecordPath() {
  const char* path = std::getenv("KAMVISTA_DPI_RECORD");
  return path ? path : "";
}

// Whether each text fits its control, by name.
using Fits = std::map<std::string, bool>;

RECT RectIn(HWND window, HWND parent) {
  RECT rect;
  GetWindowRect(window, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The size text takes in the control's own font, at most `width` wide when it may wrap.
SIZE TextSize(HWND control, const std::string& text, UINT format, int width = 0) {
  const HDC dc = GetDC(control);
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  const std::wstring wide = ansi_path::Widen(text);
  RECT rect = {0, 0, width, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, format | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

class DpiLayout : public wintest::ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    Open();
    // A photo on show: its rows in the list, its thumbnail in the preview.
    fixture::CameraShot shot;
    shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(160, 120));
    shot.width = 1600;
    m_photo = TempFolder() + "kamvista dpi 写真.jpg";
    fixture::WriteFile(m_photo, fixture::CameraPhotoFile(shot, fixture::Quadrants(1600, 1200)));
    m_written.push_back(m_photo);
    m_dialog.m_files = {m_photo};
    m_dialog.m_current = 0;
    m_dialog.ShowCurrent();
    m_dialog.UpdateNavButtons(1);
    Pump();
  }

  // Every control of the dialog against the room the dialog gives it, and every text against the
  // room its control gives it.
  Fits MeasureFits() const {
    Fits fits;
    RECT dialog;
    GetClientRect(m_dialog.m_window, &dialog);
    for (HWND control : wintest::Children(m_dialog.m_window)) {
      if (!IsWindowVisible(control) || GetParent(control) != m_dialog.m_window) continue;
      fits["control " + std::to_string(GetDlgCtrlID(control)) + " inside the dialog"] =
          Inside(RectIn(control, m_dialog.m_window), dialog);
    }
    const int edge = 2 * GetSystemMetrics(SM_CXEDGE);
    for (int id : {IDC_COPY, IDC_ENLARGE, IDC_NEXT, IDC_PREV}) {
      const HWND button = Item(id);
      RECT client;
      GetClientRect(button, &client);
      const SIZE text = TextSize(button, wintest::WindowText(button), DT_SINGLELINE);
      fits["text of button " + std::to_string(id)] =
          text.cx <= client.right - 2 * edge && text.cy <= client.bottom - edge;
    }
    {
      // The label starts half a digit's width after the box.
      const HWND box = Item(IDC_EXPANDSTART);
      RECT client;
      GetClientRect(box, &client);
      const SIZE text = TextSize(box, wintest::WindowText(box), DT_SINGLELINE);
      const SIZE digit = TextSize(box, "0", DT_SINGLELINE);
      fits["label of the check box"] =
          GetSystemMetrics(SM_CXMENUCHECK) + digit.cx / 2 + text.cx <= client.right &&
          text.cy <= client.bottom;
    }
    {
      // The drop area's instructions, as shown before the first photo.
      const HWND drop = Item(IDC_DROPAREA);
      RECT client;
      GetClientRect(drop, &client);
      const SIZE text = TextSize(drop, wintest::WindowText(drop), DT_CENTER | DT_WORDBREAK, client.right);
      fits["text of the drop area"] = text.cx <= client.right && text.cy <= client.bottom;
    }
    {
      const HWND counter = Item(IDC_COUNTER);
      RECT client;
      GetClientRect(counter, &client);
      const SIZE text = TextSize(counter, "12/34 枚", DT_SINGLELINE);
      fits["counter showing 12/34"] = text.cx <= client.right && text.cy <= client.bottom;
    }
    {
      const HWND list = Item(IDC_TAGLIST);
      const HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
      RECT column = {};
      SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&column));
      const SIZE heading = TextSize(header, "項目名", DT_SINGLELINE);
      fits["heading of column 0"] =
          heading.cx <= column.right - column.left && heading.cy <= column.bottom - column.top;
      RECT row = {};
      row.left = LVIR_BOUNDS;
      SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
      const SIZE cell = TextSize(list, "表", DT_SINGLELINE);
      fits["height of a row"] = cell.cy <= row.bottom - row.top;
    }
    return fits;
  }

  std::string m_photo;
};

TEST(Dpi, TheSystemRunsAtTheAskedDpi) {
  const int asked = AskedDpi();
  ASSERT_GT(asked, 0) << "KAMVISTA_DPI is not set: run through dpi_layout.sh";
  EXPECT_EQ(static_cast<int>(GetDpiForSystem()), asked);
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), asked);
  ReleaseDC(nullptr, screen);
}

// At the right edge, vertically centred, its outer size the client size of the template in this
// DPI's dialog units; and on the screen as a whole, which is as large in inches at every DPI.
TEST_F(DpiLayout, TheDialogStandsAtTheRightEdgeInItsTemplateSize) {
  const HWND window = m_dialog.m_window;
  RECT templateClient = {0, 0, 165, 446};
  MapDialogRect(window, &templateClient);
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, templateClient.right);
  EXPECT_EQ(outer.bottom - outer.top, templateClient.bottom);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.right, screenWidth);
  EXPECT_EQ(outer.top, (screenHeight - templateClient.bottom) / 2);
  EXPECT_GE(outer.top, 0);
  EXPECT_LE(outer.bottom, screenHeight);
  // Sharp, not stretched: the dialog is laid out in this DPI's pixels, about DPI / 96 times its
  // size at 96 DPI (the font's metrics round, so not exactly).
  const double scale = AskedDpi() / 96.0;
  EXPECT_GT(templateClient.bottom, 446 * 1.3 * scale) << "hardly larger than at 96 DPI";
  EXPECT_LT(templateClient.bottom, 446 * 1.8 * scale);
}

TEST_F(DpiLayout, TheListHangsBelowTheDropAreaAndTheMeaningColumnTakesTheRest) {
  RECT client;
  GetClientRect(m_dialog.m_window, &client);
  const HWND list = Item(IDC_TAGLIST);
  const RECT rect = RectIn(list, m_dialog.m_window);
  const RECT drop = RectIn(Item(IDC_DROPAREA), m_dialog.m_window);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, drop.bottom + 3);
  EXPECT_EQ(rect.right, client.right);
  EXPECT_EQ(rect.bottom, client.bottom);
  const auto width = [&](int column) {
    return static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
  };
  const auto textWidth = [&](const char* text) {
    return static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
  };
  EXPECT_EQ(width(0), textWidth("項目名        ") + 15);
  EXPECT_EQ(width(1), 0);
  EXPECT_EQ(width(2), client.right - width(0) - width(1));
  EXPECT_GT(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 10) << "the photo's rows";
}

TEST_F(DpiLayout, TheFrameStandsBesideTheDialogAndOnTheScreen) {
  SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_ENLARGE, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(IDC_ENLARGE)));
  Pump();
  ASSERT_NE(m_dialog.m_frame, nullptr);
  const HWND frame = m_dialog.m_frame->m_window;
  RECT dialog, rect;
  GetWindowRect(m_dialog.m_window, &dialog);
  GetWindowRect(frame, &rect);
  const RECT expected = FrameRectBeside(dialog);
  EXPECT_TRUE(EqualRect(&rect, &expected));
  EXPECT_GE(rect.left, 0) << "the screen is wide enough at every DPI";
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_GT(client.right, 0);
  EXPECT_GT(client.bottom, 0);
  EXPECT_EQ(wintest::WindowText(frame).rfind(m_photo + " (", 0), 0u) << "the photo was loaded";
}

// At 96 DPI, the layout's own, everything fits, and this records so; at more, each of those must
// still fit.
TEST_F(DpiLayout, NothingThatFitsAt96DpiIsCutOff) {
  const std::string record = RecordPath();
  ASSERT_FALSE(record.empty()) << "KAMVISTA_DPI_RECORD is not set: run through dpi_layout.sh";
  const Fits fits = MeasureFits();
  for (const auto& [name, fit] : fits) std::cout << "  " << name << (fit ? ": fits" : ": cut off") << "\n";
  if (AskedDpi() == 96) {
    for (const auto& [name, fit] : fits) EXPECT_TRUE(fit) << name << " is cut off at 96 DPI";
    std::ofstream out(record);
    for (const auto& [name, fit] : fits) out << fit << ' ' << name << '\n';
    return;
  }
  std::ifstream in(record);
  ASSERT_TRUE(in) << "no record of the run at 96 DPI";
  int checked = 0;
  bool fitAt96 = false;
  std::string name;
  while (in >> fitAt96 && std::getline(in >> std::ws, name)) {
    SCOPED_TRACE(name);
    ASSERT_EQ(fits.count(name), 1u);
    if (fitAt96) {
      EXPECT_TRUE(fits.at(name)) << "fits at 96 DPI, cut off here";
    }
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(fits.size()));
}

}  // namespace
