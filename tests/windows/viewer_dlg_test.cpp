// The main dialog in-process: template 102 as the dialog manager gets it, the window it makes, and
// the display cycle and navigation over photos the fixture builder writes to the temporary folder.
// Dialogs are modeless so that the test owns the message loop and can see what the cycle posts.
#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "framework/app.h"
#include "res/resource.h"
#include "picture/fit_rule.h"
#include "tests/windows/container_photo.h"
#include "tests/windows/dialog_template.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"
#include "viewer/viewer_messages.h"

namespace {

using wintest::ClassName;
using wintest::TempFolder;
using wintest::WindowText;

// The leading line feeds push the words down from the top edge, since SS_CENTER centres text only
// horizontally. The template and the live control are both compared with this exact string, so its
// line breaks must stay bare \n.
constexpr char kDropText[] = "\n\n\n\nここに\nドラックアンドドロップ\nまとめてドラックもOK";

// Window class names are case-insensitive, so a template or the system may spell one differently
// from a row and still mean the same class; _stricmp returns 0 when they match.
bool SameClass(const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) == 0; }

// What each control of dialog 102 is, in template order.
struct ControlRow {
  // Also the trace value in the loops below, so a failure names its control.
  DWORD id;
  const char* className;
  DWORD style;  // without WS_CHILD, WS_VISIBLE and WS_DISABLED, which the last two columns give
  DWORD exStyle;
  // In dialog units, as the template stores them, not pixels.
  short x, y, cx, cy;
  const char* text;
  // Used twice: as the WS_VISIBLE bit expected in the template, and as the state IsWindowVisible
  // must report once the dialog is open.
  bool visible;
  // The template says this the other way round: false adds WS_DISABLED, true adds nothing.
  bool enabled;
};

// Row order matters to MainTemplate, which pairs row i with template item i;
// CreatedControlsMatchTheirRows finds its controls by id and would not notice a swap. A control
// added to the dialog needs its row at the same position here.
const ControlRow kControls[] = {
    {IDC_COPY, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, 118, 1, 40, 13, "コピー", true, true},
    {IDC_ENLARGE, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, 118, 15, 40, 13, "拡大表示", true, false},
    {IDC_NEXT, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, 118, 48, 40, 13, ">>", true, false},
    {IDC_PREV, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, 118, 80, 40, 13, "<<", true, false},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 1, 430, 50, 16, "OK", false, true},
    {IDCANCEL, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, 115, 430, 50, 16, "終了", false, true},
    {IDC_TAGLIST, "SysListView32", LVS_REPORT | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP, 0, 0, 95, 165, 328,
     "", true, true},
    {IDC_DROPAREA, "Static", SS_CENTER | SS_SUNKEN | SS_NOTIFY | WS_GROUP, 0, 0, 1, 115, 93, kDropText, true,
     true},
    {IDC_CLIPEDIT, "Edit", ES_MULTILINE | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 59, 432, 45, 13, "",
     false, true},
    {IDC_COUNTER, "Static", SS_CENTER | SS_CENTERIMAGE | WS_GROUP, WS_EX_CLIENTEDGE, 118, 63, 40, 13, "",
     true, true},
    {IDC_EXPANDSTART, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 116, 32, 44, 11, "拡大起動", true, true},
};

// Reads the resource alone and opens no window, so a mismatch here lies in the template and not in
// what the dialog does to its controls at start-up.
TEST(MainTemplate, DialogAndEveryControlInTabOrder) {
  const auto main = dialog_template::Read(IDD_KAMVISTA_DIALOG, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  ASSERT_TRUE(main.found);
  ASSERT_TRUE(main.extended);
  EXPECT_EQ(main.style,
            static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT));
  EXPECT_EQ(main.exStyle, static_cast<DWORD>(WS_EX_ACCEPTFILES)) << "files dropped anywhere on it arrive";
  EXPECT_EQ(main.x, 0);
  EXPECT_EQ(main.y, 0);
  EXPECT_EQ(main.cx, 165);
  EXPECT_EQ(main.cy, 446);
  EXPECT_EQ(main.caption, "かむびすた");
  EXPECT_EQ(main.pointSize, 9);
  EXPECT_EQ(main.face, "MS UI Gothic");

  // The counts must agree before the loop, which indexes the template's items by the table's
  // positions.
  ASSERT_EQ(main.items.size(), std::size(kControls));
  for (std::size_t i = 0; i < std::size(kControls); ++i) {
    const ControlRow& row = kControls[i];
    const dialog_template::Item& item = main.items[i];
    SCOPED_TRACE(row.id);
    EXPECT_TRUE(SameClass(item.className, row.className)) << item.className;
    EXPECT_EQ(item.id, row.id);
    // Puts back the bits the table leaves out. IDC_ENLARGE, visible but disabled, gains WS_CHILD,
    // WS_VISIBLE and WS_DISABLED; IDOK, hidden but enabled, gains only WS_CHILD.
    const DWORD style =
        row.style | WS_CHILD | (row.visible ? WS_VISIBLE : 0) | (row.enabled ? 0 : WS_DISABLED);
    EXPECT_EQ(item.style, style) << std::hex << item.style;
    EXPECT_EQ(item.exStyle, row.exStyle);
    EXPECT_EQ(item.x, row.x);
    EXPECT_EQ(item.y, row.y);
    EXPECT_EQ(item.cx, row.cx);
    EXPECT_EQ(item.cy, row.cy);
    EXPECT_EQ(item.text, row.text);
  }
}

// The base for the cycle, key and open tests below, which reach the dialog's controls through it.
class DialogTest : public wintest::ViewerDialogTest {
 protected:
  // Taken from the live control and not from a member, so it shows what the dialog really wrote
  // there.
  std::string Counter() const { return WindowText(Item(IDC_COUNTER)); }
};

// Holds the running dialog to the same rows as the template, so a control that start-up code
// hides, disables or fills with text fails here even when the template is right.
TEST_F(DialogTest, CreatedControlsMatchTheirRows) {
  Open();
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.id);
    const HWND control = Item(static_cast<int>(row.id));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(SameClass(ClassName(control), row.className)) << ClassName(control);
    // IsWindowVisible also needs every ancestor to be visible, so the visible rows pass only if
    // the dialog itself is shown. Comparing with FALSE turns the BOOL into a bool that can be
    // matched with the row.
    EXPECT_EQ(IsWindowVisible(control) != FALSE, row.visible);
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, row.enabled);
    EXPECT_EQ(WindowText(control), row.text);
  }
  EXPECT_EQ(GetWindowLongA(m_dialog.m_window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, WS_EX_ACCEPTFILES);
  // The modal key test's timer callback finds the dialog through this global, so creating the
  // dialog has to set it.
  EXPECT_EQ(g_pViewerDlg, &m_dialog);
  EXPECT_EQ(m_dialog.m_frame, nullptr);
}

// The object is only constructed, never created as a window, so these values are the constructor's
// own work.
TEST_F(DialogTest, InitialMembers) {
  const CViewerDlg fresh;
  // ASSERT stops at the first non-zero byte instead of reporting up to 264 failures.
  for (char byte : fresh.m_pathBuf) ASSERT_EQ(byte, 0);
  EXPECT_EQ(sizeof fresh.m_pathBuf, 264u);
  EXPECT_EQ(fresh.m_current, 0);
  EXPECT_TRUE(fresh.m_files.empty());
  EXPECT_TRUE(fresh.m_clipText.empty());
  EXPECT_EQ(fresh.m_frame, nullptr);
  EXPECT_EQ(fresh.m_expandPicture, 0);
  // LoadIconA returns the same shared handle for repeated loads of one resource, so handles can be
  // compared. Two failed loads would also be equal, both null, hence the check that follows.
  EXPECT_EQ(fresh.m_icon, LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  EXPECT_NE(fresh.m_icon, nullptr);
}

TEST_F(DialogTest, ClipboardTextAndCheckBoxExchangeBothWays) {
  Open();
  struct Case {
    std::string text;
    int option;
  };
  // The text covers a tab with a line break, nothing at all, and a long run. The empty text comes
  // second so that it has to clear what the first case left in the edit control, and the option
  // changes with each case.
  const Case cases[] = {{"コピー\tテキスト\r\n", 1}, {"", 0}, {std::string(3000, 'x'), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    m_dialog.m_clipText = c.text;
    m_dialog.m_expandPicture = c.option;
    m_dialog.UpdateData(false);
    // Only the first 500 characters are compared here; the whole text, 3000 characters in the last
    // case, is checked after the trip back.
    EXPECT_EQ(WindowText(Item(IDC_CLIPEDIT)).substr(0, 500), c.text.substr(0, 500));
    EXPECT_EQ(SendMessageA(Item(IDC_EXPANDSTART), BM_GETCHECK, 0, 0), c.option ? BST_CHECKED : BST_UNCHECKED);

    // Neither value occurs in the cases, so the checks below pass only if UpdateData(true)
    // overwrites both members from the controls.
    m_dialog.m_clipText = "stale";
    m_dialog.m_expandPicture = 7;
    m_dialog.UpdateData(true);
    EXPECT_EQ(m_dialog.m_clipText, c.text);
    EXPECT_EQ(m_dialog.m_expandPicture, c.option);
  }
}

// Both window icon sizes and the drag icon must answer with the one handle held in m_icon.
TEST_F(DialogTest, IconsForTheWindowAndForDragging) {
  Open();
  const HWND window = m_dialog.m_window;
  const LRESULT icon = reinterpret_cast<LRESULT>(m_dialog.m_icon);
  EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_BIG, 0), icon);
  EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), icon);
  EXPECT_EQ(SendMessageA(window, WM_QUERYDRAGICON, 0, 0), icon);
}

TEST_F(DialogTest, PlacedAtTheRightEdgeWithTheTemplateClientSizeAsOuterSize) {
  Open();
  const HWND window = m_dialog.m_window;
  // The client size the template asks for, from the dialog's own font.
  RECT templateClient = {0, 0, 165, 446};
  // Converts dialog units to pixels with the font the dialog really got, so the expected size
  // follows the machine's font and scaling instead of being fixed here.
  MapDialogRect(window, &templateClient);
  const int width = templateClient.right;
  const int height = templateClient.bottom;
  RECT outer;
  // The outer rectangle is what must equal the template's client size, so caption and borders are
  // taken out of that size and the real client area ends up smaller.
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, width);
  EXPECT_EQ(outer.bottom - outer.top, height);
  EXPECT_EQ(outer.right, GetSystemMetrics(SM_CXSCREEN)) << "flush with the right edge";
  // Centred vertically: on a screen 1080 pixels high, a dialog 700 high starts at (1080 - 700) / 2
  // = 190.
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
}

// Sends each colour request to the dialog and the same one to DefWindowProcA, then compares brush
// and text colour. The dialog may differ from the default in one thing only: blue text for
// WM_CTLCOLORSTATIC.
TEST_F(DialogTest, StaticsGetBlueTextAndEveryRequestTheDefaultBrush) {
  Open();
  const HWND window = m_dialog.m_window;
  const UINT requests[] = {WM_CTLCOLORMSGBOX, WM_CTLCOLOREDIT,      WM_CTLCOLORLISTBOX, WM_CTLCOLORBTN,
                           WM_CTLCOLORDLG,    WM_CTLCOLORSCROLLBAR, WM_CTLCOLORSTATIC};
  const HWND controls[] = {Item(IDC_COUNTER), Item(IDC_DROPAREA), Item(IDC_EXPANDSTART), Item(IDC_CLIPEDIT)};
  // A colour that is not the expected blue, set before every request, so a colour left over from
  // the previous request cannot pass for this one's result.
  const COLORREF marker = RGB(1, 2, 3);
  // Two device contexts, because default processing may set colours of its own; sharing one would
  // mix its changes with the dialog's.
  const HDC ours = CreateCompatibleDC(nullptr);
  const HDC reference = CreateCompatibleDC(nullptr);
  for (UINT request : requests) {
    for (HWND control : controls) {
      SCOPED_TRACE(testing::Message()
                   << "request " << std::hex << request << " control " << GetDlgCtrlID(control));
      SetTextColor(ours, marker);
      SetTextColor(reference, marker);
      const LRESULT brush =
          SendMessageA(window, request, reinterpret_cast<WPARAM>(ours), reinterpret_cast<LPARAM>(control));
      const LRESULT defaultBrush = DefWindowProcA(window, request, reinterpret_cast<WPARAM>(reference),
                                                  reinterpret_cast<LPARAM>(control));
      EXPECT_EQ(brush, defaultBrush);
      // The request decides, not the control: even the edit box gets blue when it is named in a
      // WM_CTLCOLORSTATIC.
      const COLORREF expected = request == WM_CTLCOLORSTATIC ? RGB(0, 0, 255) : GetTextColor(reference);
      EXPECT_EQ(GetTextColor(ours), expected);
    }
  }
  DeleteDC(ours);
  DeleteDC(reference);
}

// What the user sees under the system's visual style (the program asks for Common Controls 6, and so
// does this suite): the drop-area text, the counter and the check box's label are painted in blue.
// A check box drawn by a visual style takes its label's colour from the style (Wine's own style
// sets none, so only Windows shows that): the check box is drawn without one.
TEST_F(DialogTest, StaticTextsAndTheCheckBoxLabelArePaintedBlue) {
  Open();
  ASSERT_NE(GetWindowTheme(Item(IDC_COPY)), nullptr) << "no visual style to test under";
  EXPECT_EQ(GetWindowTheme(Item(IDC_EXPANDSTART)), nullptr);
  // The counter has no text in the template, so without this it would have nothing to paint in
  // blue.
  SetDlgItemTextA(m_dialog.m_window, IDC_COUNTER, "12/34 枚");
  for (int id : {IDC_DROPAREA, IDC_COUNTER, IDC_EXPANDSTART}) {
    SCOPED_TRACE(id);
    const HWND control = Item(id);
    // RDW_UPDATENOW paints before the call returns, so the pixels can be read without running the
    // message loop.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    RECT client;
    GetClientRect(control, &client);
    const HDC dc = GetDC(control);
    // Counts pixels of exactly pure blue. Smoothed glyph edges blend with the background and do
    // not match, so the test asks for more than a handful and not for a particular number.
    int blue = 0;
    for (int y = client.top; y < client.bottom; ++y) {
      for (int x = client.left; x < client.right; ++x) blue += GetPixel(dc, x, y) == RGB(0, 0, 255);
    }
    ReleaseDC(control, dc);
    EXPECT_GT(blue, 10);
  }
}

// SendMessageA returns after the command has been handled, so the window can be checked at once.
// The dialog is modeless here: IsWindow turning false means the window was destroyed and not
// merely hidden.
TEST_F(DialogTest, OkKeepsTheDialogAndCancelEndsIt) {
  Open();
  const HWND window = m_dialog.m_window;
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(Item(IDOK)));
  EXPECT_TRUE(IsWindow(window));
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(IDCANCEL)));
  EXPECT_FALSE(IsWindow(window));
}

// Next and previous need at least two photos, enlarging needs one, and a negative count behaves
// like zero. Copy is never touched.
TEST_F(DialogTest, NavigationButtonsByCount) {
  Open();
  struct Case {
    int count;
    bool next, prev, enlarge;
  };
  // The counts go down and up again on the same dialog, so each call must be able to enable a
  // button as well as disable it, whatever the call before left.
  const Case cases[] = {{5, true, true, true},     {2, true, true, true},     {1, false, false, true},
                        {0, false, false, false},  {-1, false, false, false}, {2, true, true, true},
                        {-7, false, false, false}, {1, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    m_dialog.UpdateNavButtons(c.count);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_NEXT)) != FALSE, c.next);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_PREV)) != FALSE, c.prev);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_ENLARGE)) != FALSE, c.enlarge);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_COPY)));
  }
}

// ---------------------------------------------------------------------------------------------
// The display cycle

struct Photo {
  std::string path;
  int thumbnailWidth = 0;  // 0: the file has no thumbnail
  int thumbnailHeight = 0;
  std::uint32_t imageWidth = 0;  // the EXIF block's, or without one the frame's
  bool exif = false;
};

// `before`: segments before the EXIF segment, as phones' share sheets and photo editors write them.
Photo CameraPhoto(const std::string& name, int thumbWidth, int thumbHeight, std::uint32_t imageWidth,
                  const fixture::Bytes& before = {}) {
  fixture::CameraShot shot;
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(thumbWidth, thumbHeight));
  shot.width = imageWidth;
  Photo photo{TempFolder() + name, thumbWidth, thumbHeight, imageWidth, true};
  fixture::WriteFile(photo.path, fixture::JpegWithApp1After(before, fixture::CameraExif(shot).Build()));
  return photo;
}

// The same camera's photo in the container its name says (container_photo.h); thumbWidth 0: no IFD1.
Photo PhotoInContainer(const std::string& name, int thumbWidth, int thumbHeight, std::uint32_t imageWidth) {
  Photo photo{TempFolder() + name, thumbWidth, thumbHeight, imageWidth, true};
  wintest::WriteContainerPhoto(photo.path, thumbWidth, thumbHeight, imageWidth);
  return photo;
}

class CycleTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_photos = {
        CameraPhoto("kamvista cycle 1.jpg", 160, 120, 2048),
        CameraPhoto("kamvista cycle 2.jpg", 80, 60, 3000, fixture::JfifApp0()),
        CameraPhoto("kamvista cycle 3.jpg", 120, 160, 1600),
    };
    // A plain JPEG without an EXIF block, and a path with nothing there.
    Photo plain{TempFolder() + "kamvista cycle plain.jpg", 0, 0, 32};
    fixture::WriteFile(plain.path, fixture::EncodeJpeg(fixture::Solid(32, 32, 9, 9, 9)));
    m_photos.push_back(plain);
    m_photos.push_back({TempFolder() + "kamvista cycle missing.jpg"});
    DeleteFileA(m_photos.back().path.c_str());
    // A wide photo without an EXIF block, as an editor saves one: its width is its frame's.
    Photo wide{TempFolder() + "kamvista cycle wide.jpg", 0, 0, 5200};
    fixture::WriteFile(wide.path, fixture::EncodeJpeg(fixture::Solid(5200, 16, 9, 9, 9)));
    m_photos.push_back(wide);
    // Photos no decoder here reads, with a thumbnail in IFD1 (the DNG) or with none, as phones and
    // editors write HEIF and PNG.
    m_photos.push_back(PhotoInContainer("kamvista cycle phone.HEIC", 0, 0, 4032));
    m_photos.push_back(PhotoInContainer("kamvista cycle raw.dng", 160, 107, 6000));
    m_photos.push_back(PhotoInContainer("kamvista cycle screen.png", 0, 0, 1170));
  }
  void TearDown() override {
    for (const Photo& photo : m_photos) DeleteFileA(photo.path.c_str());
    DialogTest::TearDown();
  }
  void Load(const std::vector<int>& which) {
    m_dialog.m_files.clear();
    for (int i : which) m_dialog.m_files.push_back(m_photos[i].path);
    m_dialog.m_current = 0;
    m_dialog.UpdateNavButtons(static_cast<int>(which.size()));
  }

  // The messages queued for the dialog itself, in order, taken off the queue undispatched; every
  // other window's messages are handled.
  std::vector<MSG> TakePosted() {
    std::vector<MSG> posted;
    wintest::PumpPending(nullptr, [&](const MSG& message) {
      if (message.hwnd != m_dialog.m_window) return wintest::Seen::kHandle;
      posted.push_back(message);
      // A WM_PAINT made up for an invalid window would come back until the window is valid.
      if (message.message == WM_PAINT) ValidateRect(m_dialog.m_window, nullptr);
      return wintest::Seen::kHold;
    });
    return posted;
  }

  void ExpectShown(int photo, int index, int count) {
    SCOPED_TRACE(testing::Message() << "photo " << photo << " at " << index);
    const Photo& expected = m_photos[photo];
    EXPECT_EQ(m_dialog.m_current, index);
    EXPECT_EQ(m_dialog.m_path, expected.path);
    EXPECT_EQ(Counter(), std::to_string(index + 1) + "/" + std::to_string(count) + " 枚");
    if (expected.thumbnailWidth) {
      EXPECT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
      EXPECT_EQ(m_dialog.m_picture.m_width, expected.thumbnailWidth);
      EXPECT_EQ(m_dialog.m_picture.m_height, expected.thumbnailHeight);
    } else {
      EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get(), nullptr) << "no thumbnail, no picture";
    }
    if (expected.exif) {
      EXPECT_EQ(m_dialog.m_reader.m_imageWidth, static_cast<std::int32_t>(expected.imageWidth));
      ExpectTableOf(expected.path);
    } else {
      EXPECT_TRUE(m_dialog.m_reader.m_lines.empty());
    }
  }

  // Sent to the button itself, which then notifies the dialog; all of that is over when the call
  // returns, so results can be checked straight away.
  void Click(int id) { SendMessageA(Item(id), BM_CLICK, 0, 0); }

  std::vector<Photo> m_photos;
};

// Each photo after one of another kind: a HEIF without a thumbnail after a JPEG with one, a DNG's
// thumbnail after a missing file, a PNG after a plain JPEG...
TEST_F(CycleTest, ShowCurrentReadsDecodesAndCounts) {
  Open();
  Load({0, 1, 2, 3, 4, 5, 6, 7, 8});
  for (int index : {0, 2, 6, 1, 4, 7, 3, 8, 7, 6, 5, 0}) {
    m_dialog.m_current = index;
    m_dialog.ShowCurrent();
    ExpectShown(index, index, 9);
  }
}

// What the user sees in the preview, by pixel: the thumbnail of the photo on display in whatever
// container it came, and for a photo without one the bare area, not the last photo's picture.
TEST_F(CycleTest, ThePreviewShowsEachPhotosOwnThumbnailOrNothing) {
  Open();
  const std::vector<int> list = {0, 6, 7, 8, 2, 3, 7};
  Load(list);
  const HWND dropArea = Item(IDC_DROPAREA);
  RECT area;
  GetWindowRect(dropArea, &area);
  MapWindowPoints(nullptr, m_dialog.m_window, reinterpret_cast<POINT*>(&area), 2);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (std::size_t at = 0; at < list.size(); ++at) {
    const Photo& photo = m_photos[list[at]];
    SCOPED_TRACE(photo.path);
    m_dialog.m_current = static_cast<int>(at);
    m_dialog.ShowCurrent();
    Pump();
    ASSERT_FALSE(IsWindowVisible(dropArea)) << "the first photo's thumbnail took the area";
    // Where each quadrant of the thumbnail lands, or would land had the photo one of that shape.
    const int width = photo.thumbnailWidth ? photo.thumbnailWidth : 4;
    const int height = photo.thumbnailWidth ? photo.thumbnailHeight : 3;
    const auto fit = picture::FitInto(area.right - area.left, area.bottom - area.top, width, height);
    const int left = area.left + fit.x + fit.width / 4, right = area.left + fit.x + fit.width * 3 / 4;
    const int top = area.top + fit.y + fit.height / 4, bottom = area.top + fit.y + fit.height * 3 / 4;
    const COLORREF none[] = {face, face, face, face};
    const COLORREF quadrants[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    const COLORREF* expected = photo.thumbnailWidth ? quadrants : none;
    const POINT spots[] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "pixel " << spots[i].x << "," << spots[i].y);
      const COLORREF actual = wintest::PixelAt(m_dialog.m_window, spots[i].x, spots[i].y);
      EXPECT_NEAR(GetRValue(actual), GetRValue(expected[i]), 24);
      EXPECT_NEAR(GetGValue(actual), GetGValue(expected[i]), 24);
      EXPECT_NEAR(GetBValue(actual), GetBValue(expected[i]), 24);
    }
  }
}

// A thumbnail of a few kilobytes that declares 20000 x 20000 would take seconds and gigabytes to fill
// in on every display: the photo's table is shown, with no preview.
TEST_F(CycleTest, AThumbnailFarBeyondAnyCamerasShowsTheTableWithoutAPreview) {
  Open();
  fixture::CameraShot shot;
  shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(64, 48));
  fixture::DeclareFrameSize(shot.thumbnail, 20000, 20000);
  const Photo bomb{TempFolder() + "kamvista cycle bomb.jpg"};
  fixture::WriteFile(bomb.path, fixture::JpegWithApp1(fixture::CameraExif(shot)));
  m_photos.push_back(bomb);
  Load({0, static_cast<int>(m_photos.size()) - 1});
  m_dialog.ShowCurrent();
  ASSERT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
  m_dialog.m_current = 1;
  m_dialog.ShowCurrent();
  EXPECT_EQ(m_dialog.m_path, bomb.path);
  EXPECT_GT(m_dialog.m_reader.m_thumbnailLength, 0);
  EXPECT_GT(m_dialog.m_reader.m_lines.size(), 40u);
  EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get(), nullptr);
  EXPECT_EQ(Counter(), "2/2 枚");
}

TEST_F(CycleTest, NothingForAnEmptyListOrAnIndexOutside) {
  Open();
  // Together with the "before" path below, a value the cycle would overwrite, so a display that
  // should not have run is noticed.
  SetWindowTextA(Item(IDC_COUNTER), "untouched");
  struct Case {
    std::vector<int> files;
    int current;
  };
  // An empty list, an index equal to the count, a negative index and one far beyond the end.
  const Case cases[] = {{{}, 0}, {{0, 1}, 2}, {{0, 1}, -1}, {{0}, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Load(c.files);
    // Must come after Load, which sets the index back to 0.
    m_dialog.m_current = c.current;
    m_dialog.m_path = "before";
    // Throws away what opening the dialog and earlier cases left in the queue, so that the check
    // below sees only what ShowCurrent posts.
    TakePosted();
    m_dialog.ShowCurrent();
    EXPECT_EQ(m_dialog.m_path, "before");
    EXPECT_EQ(Counter(), "untouched");
    EXPECT_TRUE(TakePosted().empty());
  }
}

// With the option at 0 a display posts one message, with any other value two; 2 and -1 are there
// to show that the test is for non-zero and not for 1.
TEST_F(CycleTest, PostsARepaintAndWithTheStartOptionTheEnlargeCommand) {
  Open();
  Load({0, 1});
  for (int option : {0, 1, 2, -1}) {
    SCOPED_TRACE(option);
    m_dialog.m_expandPicture = option;
    TakePosted();
    m_dialog.ShowCurrent();
    const std::vector<MSG> posted = TakePosted();
    ASSERT_EQ(posted.size(), option ? 2u : 1u);
    // The repaint has to be first. A WM_PAINT that the system makes up for an invalid window is
    // delivered only after posted messages, so finding it ahead of the command shows that it was
    // posted.
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
    if (option) {
      EXPECT_EQ(posted[1].message, static_cast<UINT>(WM_COMMAND));
      // A zero high word is BN_CLICKED, so this looks like a click on the enlarge button, except
      // that no control handle comes with it.
      EXPECT_EQ(posted[1].wParam, static_cast<WPARAM>(IDC_ENLARGE));
      EXPECT_EQ(posted[1].lParam, 0);
    }
  }
}

TEST_F(CycleTest, ThePostedRepaintDrawsThePreviewOverTheDropArea) {
  Open();
  Load({0});
  ASSERT_TRUE(IsWindowVisible(Item(IDC_DROPAREA)));
  m_dialog.ShowCurrent();
  // ShowCurrent only posts the repaint; the preview replaces the drop area when that message is
  // dispatched.
  Pump();
  EXPECT_FALSE(IsWindowVisible(Item(IDC_DROPAREA))) << "the thumbnail took its place";
}

TEST_F(CycleTest, AMinimisedDialogPaintsItsIconNotThePreview) {
  Open();
  Load({0});
  ShowWindow(m_dialog.m_window, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(m_dialog.m_window));
  m_dialog.ShowCurrent();
  Pump();
  // The drop area's own style: a minimised window counts none of its children as visible.
  EXPECT_NE(GetWindowLongA(Item(IDC_DROPAREA), GWL_STYLE) & WS_VISIBLE, 0);
  // The same display after restoring the window does hide the drop area, so being minimised was
  // the only thing that held the preview back.
  ShowWindow(m_dialog.m_window, SW_RESTORE);
  m_dialog.ShowCurrent();
  Pump();
  EXPECT_EQ(GetWindowLongA(Item(IDC_DROPAREA), GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(CycleTest, ButtonsStepWithWrapAround) {
  Open();
  Load({0, 1, 2, 3, 4});
  m_dialog.ShowCurrent();
  ExpectShown(0, 0, 5);
  struct Step {
    int button;
    int index;
  };
  // Starting at 0 of 5, a step back wraps to 4 and a step forward from there wraps to 0. The list
  // holds the photos in their own order, so an index is also the photo's number.
  const Step steps[] = {{IDC_PREV, 4}, {IDC_NEXT, 0}, {IDC_NEXT, 1}, {IDC_NEXT, 2}, {IDC_NEXT, 3},
                        {IDC_NEXT, 4}, {IDC_NEXT, 0}, {IDC_PREV, 4}, {IDC_PREV, 3}};
  for (const Step& step : steps) {
    Click(step.button);
    ExpectShown(step.index, step.index, 5);
  }
}

TEST_F(CycleTest, StepsDoNothingWithFewerThanTwoPhotos) {
  Open();
  for (const std::vector<int>& files : {std::vector<int>{}, std::vector<int>{1}}) {
    SCOPED_TRACE(files.size());
    Load(files);
    // Reading a photo again would replace this text, and counting it would replace the counter's.
    m_dialog.m_path = "not read again";
    SetWindowTextA(Item(IDC_COUNTER), "untouched");
    for (int id : {IDC_NEXT, IDC_PREV}) {
      // The buttons are disabled here; the command itself must still do nothing.
      SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(Item(id)));
      EXPECT_EQ(m_dialog.m_current, 0);
      EXPECT_EQ(m_dialog.m_path, "not read again");
      EXPECT_EQ(Counter(), "untouched");
    }
  }
}

TEST_F(CycleTest, RedisplayRunsTheCycleAndAnswersZero) {
  Open();
  Load({0, 1, 2});
  m_dialog.m_current = 2;
  SetWindowTextA(Item(IDC_COUNTER), "stale");
  // The parameters are arbitrary and must not affect the result: the photo shown is the one
  // m_current names, and the stale counter is rewritten.
  EXPECT_EQ(SendMessageA(m_dialog.m_window, WM_REDISPLAY, 12, 34), 0);
  ExpectShown(2, 2, 3);
}

TEST_F(CycleTest, TheEnlargedWindowIsToldTheIndexAndReduction) {
  Open();
  Load({0, 1, 2, 3, 4, 5});
  // Any window of this thread can stand in as the receiver: only its client width counts.
  const HWND frame = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(frame, nullptr);
  RECT client;
  GetClientRect(frame, &client);
  ASSERT_EQ(client.right, 640);
  // Each photo by its own width, whatever came before: the wide one after a narrow one and the
  // other way round, a plain small one after a wide one, a missing one after that.
  for (int index : {1, 0, 2, 5, 2, 5, 3, 4}) {
    SCOPED_TRACE(index);
    m_dialog.m_current = index;
    m_dialog.ShowCurrent();
    m_dialog.PostLoadPicture(frame);
    MSG message;
    // Filtered to this window and this message, so nothing else in the queue can be taken for it;
    // the second peek below then shows that only one was posted.
    ASSERT_TRUE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE));
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(index));
    // The expected value comes from the dialog's own function, so this checks which width is
    // passed on, not the formula. Photo 4, the missing one, must count as width 0 and not keep the
    // width of the photo before it.
    EXPECT_EQ(message.lParam,
              CViewerDlg::LoadPictureReduction(static_cast<int>(m_photos[index].imageWidth), 640));
    EXPECT_FALSE(PeekMessageA(&message, frame, WM_LOADPICTURE, WM_LOADPICTURE, PM_REMOVE)) << "one each";
  }
  DestroyWindow(frame);
}

// ---------------------------------------------------------------------------------------------
// Keys

class KeyTest : public CycleTest {
 protected:
  // Posted and not sent: a sent key would go straight to the target's window procedure and bypass
  // the message loop, where the dialog gets to look at keys. The 1 in lParam is the repeat count.
  void Key(HWND target, UINT message, WPARAM key) {
    PostMessageA(target, message, key, 1);
    PumpAsDialog();
  }
};

TEST_F(KeyTest, NavigationKeysStepFromAnyControl) {
  Open();
  Load({0, 1, 2, 3, 4});
  m_dialog.ShowCurrent();
  // Handles what ShowCurrent posted before the first key goes in.
  PumpAsDialog();
  struct Case {
    UINT message;
    WPARAM key;
    int step;
  };
  // Right, Enter and Space step forward and Left steps back. The rows with step 0 show that other
  // keys, the same arrows with Alt, key releases and characters do not move.
  const Case cases[] = {
      {WM_KEYDOWN, VK_RIGHT, 1},   {WM_KEYDOWN, VK_LEFT, -1}, {WM_KEYDOWN, VK_RETURN, 1},
      {WM_KEYDOWN, VK_SPACE, 1},   {WM_KEYDOWN, VK_UP, 0},    {WM_KEYDOWN, VK_DOWN, 0},
      {WM_KEYDOWN, 'N', 0},        {WM_KEYDOWN, VK_NEXT, 0},  {WM_SYSKEYDOWN, VK_RIGHT, 0},
      {WM_SYSKEYDOWN, VK_LEFT, 0}, {WM_KEYUP, VK_RIGHT, 0},   {WM_CHAR, ' ', 0},
  };
  // Controls that do not click on their own for Space or Enter, and the dialog itself.
  const int targets[] = {0, IDC_TAGLIST, IDC_EXPANDSTART, IDC_DROPAREA};
  // The index carries over from target to target. Each pass moves it by 1 - 1 + 1 + 1 = 2, so the
  // passes end at 2, 4, 1 and 3, and the third crosses the end of the list.
  for (int target : targets) {
    const HWND window = target ? Item(target) : m_dialog.m_window;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "control " << target << " message " << std::hex << c.message << " key " << c.key);
      const int before = m_dialog.m_current;
      const UINT box = static_cast<UINT>(SendMessageA(Item(IDC_EXPANDSTART), BM_GETCHECK, 0, 0));
      Key(window, c.message, c.key);
      ASSERT_TRUE(IsWindow(m_dialog.m_window)) << "Enter and Space never close the dialog";
      // Adding 5 keeps the remainder from going negative: a step of -1 from 0 gives (0 - 1 + 5) %
      // 5 = 4.
      const int expected = (before + c.step + 5) % 5;
      ExpectShown(expected, expected, 5);
      // The check box answers Space on key-up only; nothing here may tick it.
      EXPECT_EQ(SendMessageA(Item(IDC_EXPANDSTART), BM_GETCHECK, 0, 0), static_cast<LRESULT>(box));
    }
  }
}

TEST_F(KeyTest, KeysIgnoreTheButtonsStateAndDoNothingBelowTwoPhotos) {
  Open();
  struct Case {
    std::vector<int> files;
    bool buttonsEnabled;
    bool steps;
  };
  // The first case has photos but disabled buttons and must step; the last two have enabled
  // buttons but fewer than two photos and must not. So the length of the list decides, not the
  // buttons.
  const Case cases[] = {
      {{0, 1, 2}, false, true}, {{0, 1}, true, true}, {{0}, true, false}, {{}, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.size());
    Load(c.files);
    // Overrides the state Load has just set to match the list: a count of 2 enables the buttons, 0
    // disables them.
    m_dialog.UpdateNavButtons(c.buttonsEnabled ? 2 : 0);
    m_dialog.m_path = "not read";
    Key(Item(IDC_TAGLIST), WM_KEYDOWN, VK_RIGHT);
    if (c.steps) {
      ExpectShown(c.files[1], 1, static_cast<int>(c.files.size()));
    } else {
      EXPECT_EQ(m_dialog.m_current, 0);
      EXPECT_EQ(m_dialog.m_path, "not read");
    }
  }
}

// Key-down steps as it does from any control, 0 to 1, but the focused button still gets its Space
// and clicks on release, 1 to 2. Ending on index 2 shows that both happened.
TEST_F(KeyTest, SpaceOnAFocusedNextButtonStepsTwice) {
  Open();
  Load({0, 1, 2, 3});
  m_dialog.ShowCurrent();
  PumpAsDialog();
  const HWND next = Item(IDC_NEXT);
  SetFocus(next);
  ASSERT_EQ(GetFocus(), next);
  Key(next, WM_KEYDOWN, VK_SPACE);
  Key(next, WM_KEYUP, VK_SPACE);
  ExpectShown(2, 2, 4);
}

TEST_F(KeyTest, EscapeStillClosesTheDialog) {
  Open();
  Load({0, 1});
  // Kept in a local so that the handle can still be asked about after the dialog has gone.
  const HWND window = m_dialog.m_window;
  Key(Item(IDC_TAGLIST), WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(IsWindow(window));
  Key(Item(IDC_TAGLIST), WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(KeyTest, OnlyTheViewerDialogsOwnWindowsAreExamined) {
  Open();
  Load({0, 1, 2});
  // Another dialog of the same thread, with a control of its own: its keys are its own business.
  CViewerDlg other;
  // The same three photos but an index of its own, so it is clear which dialog a key moved.
  other.m_files = m_dialog.m_files;
  ASSERT_TRUE(other.Create());
  MSG message = {};
  message.hwnd = GetDlgItem(other.m_window, IDC_TAGLIST);
  message.message = WM_KEYDOWN;
  message.wParam = VK_RIGHT;
  message.lParam = 1;
  // The dialog handed to IsDialogMessageA and the window in the message belong to different
  // dialogs on purpose: the message's window decides who steps. The next call checks the opposite
  // pairing.
  IsDialogMessageA(m_dialog.m_window, &message);
  EXPECT_EQ(m_dialog.m_current, 0);
  EXPECT_EQ(other.m_current, 1) << "each dialog steps for its own windows";
  message.hwnd = Item(IDC_TAGLIST);
  IsDialogMessageA(other.m_window, &message);
  EXPECT_EQ(m_dialog.m_current, 1);
  EXPECT_EQ(other.m_current, 1);
  DestroyWindow(other.m_window);
  // The hook outlives the other dialog for this one.
  IsDialogMessageA(m_dialog.m_window, &message);
  EXPECT_EQ(m_dialog.m_current, 2);

  // A pop-up the dialog owns (as it owns the about box) is no control of it.
  const HWND popup = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 50, 50, m_dialog.m_window, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(popup, nullptr);
  // For a pop-up GetParent returns the owner, so a lookup by GetParent alone would take this
  // window for a control of the dialog.
  ASSERT_EQ(GetParent(popup), m_dialog.m_window);
  message.hwnd = popup;
  IsDialogMessageA(popup, &message);
  EXPECT_EQ(m_dialog.m_current, 2);
  DestroyWindow(popup);
}

// The program runs the dialog modally: its keys come through the dialog manager's own loop.
int g_modalTicks = 0;

// Runs as a timer callback inside the dialog's modal loop, where the test itself has no control,
// and posts one key per tick to the list. After the four navigation keys every further tick posts
// Escape, so the loop ends even if one is lost.
void CALLBACK DriveModalDialog(HWND, UINT, UINT_PTR, DWORD) {
  // Ticks that come before the window exists are not counted, so the key sequence still starts at
  // its first key.
  if (!g_pViewerDlg || !g_pViewerDlg->m_window) return;
  const HWND list = GetDlgItem(g_pViewerDlg->m_window, IDC_TAGLIST);
  switch (g_modalTicks++) {
    case 0: PostMessageA(list, WM_KEYDOWN, VK_RIGHT, 1); break;
    case 1: PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1); break;
    case 2: PostMessageA(list, WM_KEYDOWN, VK_LEFT, 1); break;
    case 3: PostMessageA(list, WM_KEYDOWN, VK_SPACE, 1); break;
    default: PostMessageA(list, WM_KEYDOWN, VK_ESCAPE, 1); break;
  }
}

TEST_F(KeyTest, TheModalLoopPassesKeysThroughToo) {
  Load({0, 1, 2, 3, 4});
  m_app.m_mainDialog = &m_dialog;
  // Clears what another test's dialog may have left, so the callback waits until DoModal has made
  // its own window.
  g_pViewerDlg = nullptr;
  g_modalTicks = 0;
  // Without a window the timer belongs to the thread, and the callback runs when the modal loop
  // dispatches its message. It has to be set first, because DoModal does not return until the
  // dialog ends.
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, DriveModalDialog);
  const INT_PTR result = m_dialog.DoModal();
  KillTimer(nullptr, timer);
  EXPECT_EQ(result, IDCANCEL) << "Escape ends it; Enter did not";
  EXPECT_GE(g_modalTicks, 5);
  // From 0 the keys lead to 1, 2, 1 and 2.
  EXPECT_EQ(m_dialog.m_current, 2) << "right, enter, left, space";
  EXPECT_EQ(m_dialog.m_path, m_photos[2].path);
}

// ---------------------------------------------------------------------------------------------
// Opening the current photo

// Batch files stand in for photos: the shell's "open" runs them, and each leaves a marker file, so
// the test sees which file the shell was given without any program of the system's own starting.
class OpenTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    m_folder = TempFolder() + "kamvista_open\\";
    CreateDirectoryA(m_folder.c_str(), nullptr);
    // Run through a command interpreter, this name would be two commands: "kv" and "probe.bat".
    m_photo = m_folder + "kv & probe.bat";
    WriteBatch(m_photo, "opened.txt");
    WriteBatch(m_folder + "probe.bat", "split.txt");
    // Bait together with probe.bat: if the photo's name were split at the ampersand, these two
    // would run and leave split.txt in place of opened.txt.
    WriteBatch(m_folder + "kv.bat", "split.txt");
    ClearMarkers();
  }
  // RemoveDirectoryA removes only an empty folder, so the markers and batch files have to go
  // first.
  void TearDown() override {
    ClearMarkers();
    for (const char* name : {"kv & probe.bat", "probe.bat", "kv.bat"}) DeleteFileA((m_folder + name).c_str());
    RemoveDirectoryA(m_folder.c_str());
    DialogTest::TearDown();
  }
  void WriteBatch(const std::string& path, const std::string& marker) {
    // The marker's full path is written into the batch file, so the result does not depend on the
    // working directory the shell gives it; the quotes allow for spaces in the folder name.
    const std::string text = "@echo off\r\necho x> \"" + m_folder + marker + "\"\r\n";
    fixture::WriteFile(path, fixture::Bytes(text.begin(), text.end()));
  }
  // A batch file may still be writing its marker when the test sees it, and an open file does not
  // go away; wait until it has.
  void ClearMarkers() {
    for (const char* marker : {"opened.txt", "split.txt"}) {
      const std::string path = m_folder + marker;
      const DWORD start = GetTickCount();
      // Retries for up to ten seconds. The unsigned subtraction stays right when the tick count
      // wraps round to 0.
      while (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES && GetTickCount() - start < 10000) {
        DeleteFileA(path.c_str());
        Sleep(50);
      }
      // A failed ASSERT in a helper leaves only the helper; the failure is recorded but the
      // calling test goes on.
      ASSERT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
    }
  }
  // Whether the marker appears within the time a started batch file needs.
  bool Appears(const std::string& marker, DWORD milliseconds) {
    const std::string path = m_folder + marker;
    // Ends as soon as the file exists, so the limit is used up only when the marker never comes.
    return wintest::PumpUntil([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; },
                              milliseconds);
  }

  std::string m_folder;
  std::string m_photo;
};

TEST_F(OpenTest, DoubleClicksOpenTheCurrentFileAsAFile) {
  Open();
  const HWND window = m_dialog.m_window;
  const HWND dropArea = Item(IDC_DROPAREA);
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> files;
    int current;
    bool opens;
  };
  const LPARAM fromDropArea = reinterpret_cast<LPARAM>(dropArea);
  // The dialog double-click case puts a dummy name first and the photo at index 1, so it passes
  // only if the current entry is opened and not the first. The last case points one past the end
  // of a single-entry list.
  const Case cases[] = {
      {"drop area double-click",
       WM_COMMAND,
       MAKEWPARAM(IDC_DROPAREA, STN_DBLCLK),
       fromDropArea,
       {m_photo},
       0,
       true},
      {"dialog double-click", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 400), {"x", m_photo}, 1, true},
      {"drop area single click",
       WM_COMMAND,
       MAKEWPARAM(IDC_DROPAREA, STN_CLICKED),
       fromDropArea,
       {m_photo},
       0,
       false},
      {"no photos", WM_COMMAND, MAKEWPARAM(IDC_DROPAREA, STN_DBLCLK), fromDropArea, {}, 0, false},
      {"index outside", WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 400), {m_photo}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A marker left by the case before would otherwise count as this one's.
    ClearMarkers();
    m_dialog.m_files = c.files;
    m_dialog.m_current = c.current;
    SendMessageA(window, c.message, c.wParam, c.lParam);
    // A case that should open may take up to 20 seconds but returns once the marker is there; one
    // that should not has to wait out its full 1.5 seconds, hence the shorter limit.
    EXPECT_EQ(Appears("opened.txt", c.opens ? 20000 : 1500), c.opens);
    EXPECT_FALSE(Appears("split.txt", 200)) << "the name went to a command interpreter";
  }
}

}  // namespace
