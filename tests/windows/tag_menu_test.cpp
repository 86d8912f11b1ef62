// The tag list's context menu, in-process: opened by the right button on a row and by Shift+F10 and
// the menu key on the selected row, as the list view and the system's default handling deliver them.
// The menu itself, the browser and the save dialog are the dialog's replaceable shell calls: the test
// sees the menu and picks its command, catches the address instead of opening a browser, and answers
// the save dialog; the system's own menu and save dialog are then driven once each.
#include <windows.h>
// commctrl.h and dlgs.h need windows.h first.
#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exif/exif_reader.h"
#include "exif/gps_position.h"
#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "res/resource.h"
#include "tests/windows/clipboard.h"
#include "tests/windows/container_photo.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "viewer/viewer_dlg.h"
#include "viewer/viewer_shell.h"
#include "viewer_rules/copy_name.h"
#include "viewer_rules/tag_row.h"

namespace {

using wintest::ClipboardAnsi;
using wintest::EmptyTheClipboard;
using wintest::TempFolder;

// One item of the menu as the user sees it.
struct MenuItem {
  UINT id;
  std::string text;
  bool enabled;
};

// What the menu showed when it was opened, and what the test answers.
struct MenuSeen {
  int opened = 0;
  std::vector<MenuItem> items;
  POINT at = {};
  UINT flags = 0;
};

class TagMenuTest : public wintest::ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    Open();
    s_test = this;
    m_dialog.m_shell.trackMenu = [](HMENU menu, UINT flags, POINT at, HWND) {
      return s_test->Track(menu, flags, at);
    };
    m_dialog.m_shell.openUrl = [](HWND, const char* url) { s_test->m_urls.emplace_back(url); };
    m_dialog.m_shell.askSaveName = [](OPENFILENAMEA& request) { return s_test->AskSaveName(request); };
  }
  void TearDown() override {
    s_test = nullptr;
    ViewerDialogTest::TearDown();
  }

  UINT Track(HMENU menu, UINT flags, POINT at) {
    ++m_menu.opened;
    m_menu.at = at;
    m_menu.flags = flags;
    m_menu.items.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOA info = {};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE;
      GetMenuItemInfoA(menu, i, TRUE, &info);
      if (info.fType & MFT_SEPARATOR) continue;
      char text[256] = {};
      GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
      m_menu.items.push_back({info.wID, text, (info.fState & MFS_DISABLED) == 0});
    }
    return m_pick;
  }

  // The save dialog's part: what it was asked, and the name the "user" gives (none: cancelled).
  bool AskSaveName(OPENFILENAMEA& request) {
    ++m_saveAsked;
    m_saveProposed = request.lpstrFile;
    m_saveFlags = request.Flags;
    m_saveOwner = request.hwndOwner;
    if (m_saveAnswer.empty()) return false;
    if (m_saveAnswer.size() >= request.nMaxFile) return false;
    m_saveAnswer.copy(request.lpstrFile, m_saveAnswer.size());
    request.lpstrFile[m_saveAnswer.size()] = '\0';
    return true;
  }

  HWND List() const { return Item(IDC_TAGLIST); }

  // A JPEG as a camera writes it, its picture after the EXIF block; the other containers as the
  // viewer's suites write them.
  std::string WritePhoto(const std::string& name, const fixture::CameraShot& shot) {
    const std::string path = TempFolder() + name;
    fixture::WriteFile(path, wintest::EndsWithNoCase(name, ".jpg")
                                 ? fixture::CameraPhotoFile(shot, fixture::Quadrants(64, 48))
                                 : wintest::ContainerPhoto(name, shot));
    m_written.push_back(path);
    return path;
  }
  static fixture::CameraShot Shot(bool gps, std::int32_t latitude = 35658667,
                                  std::int32_t longitude = 139745417) {
    fixture::CameraShot shot;
    shot.thumbnail = fixture::EncodeJpeg(fixture::Quadrants(64, 48));
    shot.gps = gps;
    shot.latitudeMicro = latitude;
    shot.longitudeMicro = longitude;
    return shot;
  }
  void Show(const std::string& path) {
    m_dialog.m_files = {path};
    m_dialog.m_current = 0;
    m_dialog.ShowCurrent();
    Pump();
  }

  // The centre of a row's name cell, in the list's client coordinates.
  POINT RowPoint(int row) const {
    RECT bounds = {};
    bounds.left = LVIR_LABEL;
    SendMessageA(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
    return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  }
  // A right click as the list gets it: the button goes down at the point and comes up (queued first,
  // for the list waits for it to tell a click from a drag).
  void RightClick(POINT at) {
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageA(List(), WM_RBUTTONUP, 0, where);
    SendMessageA(List(), WM_RBUTTONDOWN, MK_RBUTTON, where);
    PumpAsDialog();
  }
  void Select(int row) {
    LVITEMA none = {};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMA one = {};
    one.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    one.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(List(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&one));
    SetFocus(List());
  }
  // Shift+F10 with Shift held in this thread's key state, as the system reads it for the message. The
  // key-up is left out: the menu's own loop takes it when a user presses the keys, and reaching the
  // default handling instead it would start the menu bar's keyboard mode.
  void ShiftF10() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    const BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(List(), WM_SYSKEYDOWN, VK_F10, 1);
    PumpAsDialog();
    keys[VK_SHIFT] = shift;
    SetKeyboardState(keys);
  }
  // The menu key as Windows delivers it to the focused window: WM_CONTEXTMENU at (-1, -1), which the
  // list's default handling hands to the dialog. Wine 8 makes nothing of the key itself.
  void MenuKey() {
    PostMessageA(List(), WM_KEYDOWN, VK_APPS, 1);
    PostMessageA(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), MAKELPARAM(-1, -1));
    PostMessageA(List(), WM_KEYUP, VK_APPS, 0xC0000001);
    PumpAsDialog();
  }

  // The reader's line that a row shows, found by its cells: what the copy of that row must write.
  static std::string LineOfRow(const std::vector<ExifLine>& lines, const std::string& name,
                               const std::string& value, const std::string& shown) {
    std::string cell;
    for (const ExifLine& line : lines) {
      const TagCells cells = SplitTagLine(line);
      ShownCell(cells.meaning, cell);
      if (cells.name == name && cells.value == value && cell == shown) return line;
    }
    return "(no such line)";
  }
  std::string LineOfRow(int row) const {
    const auto reader = std::make_unique<CExifReader>();
    reader->Read(m_dialog.m_files.at(0));
    return LineOfRow(reader->m_lines, CellText(row, 0), CellText(row, 1), CellText(row, 2));
  }
  // The position line's decimal degrees, from a reader of the test's own.
  static std::string PositionNumbers(const std::string& path) {
    const auto reader = std::make_unique<CExifReader>();
    reader->Read(path);
    for (const ExifLine& line : reader->m_lines) {
      if (line.rfind(kPositionLabel, 0) == 0) return line.substr(line.rfind('\t') + 1);
    }
    return "(no position line)";
  }

  static TagMenuTest* s_test;
  int m_saveAsked = 0;
  std::string m_saveProposed;
  DWORD m_saveFlags = 0;
  HWND m_saveOwner = nullptr;
  std::string m_saveAnswer;
  MenuSeen m_menu;
  UINT m_pick = 0;
  std::vector<std::string> m_urls;
};

TagMenuTest* TagMenuTest::s_test = nullptr;

fixture::Bytes FileBytes(const std::string& path) {
  fixture::Bytes bytes;
  const HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(file);
  return bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The files of the temporary folder whose names begin with `start`.
std::vector<std::string> FilesStarting(const std::string& start) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((TempFolder() + start + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.emplace_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> LinesOf(const std::string& path) {
  const auto reader = std::make_unique<CExifReader>();
  reader->Read(path);
  return reader->m_lines;
}

bool HasLabel(const std::vector<std::string>& lines, const std::string& label) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.rfind(label, 0) == 0; });
}

TEST_F(TagMenuTest, ItemsAndTheirStatesFollowThePhoto) {
  struct Case {
    const char* name;
    bool gps;
    bool map;
    bool save;  // a container the cleaner writes
  };
  const Case cases[] = {
      {"kamvista menu gps.jpg", true, true, true},      {"kamvista menu plain.jpg", false, false, true},
      {"kamvista menu gps.png", true, true, true},     {"kamvista menu gps.heic", true, true, false},
      {"kamvista menu plain.dng", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(WritePhoto(c.name, Shot(c.gps)));
    m_menu = {};
    RightClick(RowPoint(2));
    ASSERT_EQ(m_menu.opened, 1);
    const MenuItem expected[] = {
        {IDM_COPY_ROW, "この行をコピー", true},
        {IDM_OPEN_MAP, "地図で開く", c.map},
        {IDM_SAVE_NO_LOCATION, "位置情報を消したコピーを保存...", c.save},
        {IDM_SAVE_NO_EXIF, "EXIF を消したコピーを保存...", c.save},
    };
    ASSERT_EQ(m_menu.items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(m_menu.items[i].id, expected[i].id);
      EXPECT_EQ(m_menu.items[i].text, expected[i].text);
      EXPECT_EQ(m_menu.items[i].enabled, expected[i].enabled);
    }
  }
}

TEST_F(TagMenuTest, BeforeAnyPhotoNoRowCanBeCopied) {
  RightClick(RowPoint(3));
  ASSERT_EQ(m_menu.opened, 1);
  ASSERT_FALSE(m_menu.items.empty());
  for (const MenuItem& item : m_menu.items) EXPECT_FALSE(item.enabled) << item.text;
}

TEST_F(TagMenuTest, CopyThisRowPutsExactlyThatRowOnTheClipboard) {
  Show(WritePhoto("kamvista menu copy.jpg", Shot(true)));
  const int rows = static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0));
  ASSERT_GT(rows, 10);
  m_pick = IDM_COPY_ROW;
  // The file line, the position line under it, and rows of the camera's entries.
  for (const int row : {0, 1, 2, 5, 9}) {
    SCOPED_TRACE(row);
    EmptyTheClipboard();
    RightClick(RowPoint(row));
    ASSERT_EQ(m_menu.opened, 1);
    m_menu.opened = 0;
    EXPECT_EQ(ClipboardAnsi(), LineOfRow(row) + "\r\n");
  }
  // Below the last row there is no row to copy.
  RECT client;
  GetClientRect(List(), &client);
  const int rowsShown = static_cast<int>(SendMessageA(List(), LVM_GETCOUNTPERPAGE, 0, 0));
  if (rows < rowsShown) {
    EmptyTheClipboard();
    RightClick({client.right / 2, client.bottom - 2});
    ASSERT_EQ(m_menu.opened, 1);
    EXPECT_FALSE(m_menu.items.at(0).enabled);
  }
}

TEST_F(TagMenuTest, TheKeyboardOpensTheMenuAtTheSelectedRow) {
  Show(WritePhoto("kamvista menu keys.jpg", Shot(true)));
  m_pick = IDM_COPY_ROW;
  struct Case {
    const char* keys;
    bool shiftF10;  // else the menu key
  };
  const Case cases[] = {{"Shift+F10", true}, {"menu key", false}};
  for (const Case& c : cases) {
    for (const int row : {1, 4}) {
      SCOPED_TRACE(testing::Message() << c.keys << " on row " << row);
      EmptyTheClipboard();
      Select(row);
      m_menu = {};
      if (c.shiftF10) {
        ShiftF10();
      } else {
        MenuKey();
      }
      ASSERT_EQ(m_menu.opened, 1) << "one menu for one press";
      EXPECT_EQ(ClipboardAnsi(), LineOfRow(row) + "\r\n");
      // Under the row, by its name.
      RECT bounds = {};
      bounds.left = LVIR_LABEL;
      SendMessageA(List(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&bounds));
      POINT corner = {bounds.left, bounds.bottom};
      ClientToScreen(List(), &corner);
      EXPECT_EQ(m_menu.at.x, corner.x);
      EXPECT_EQ(m_menu.at.y, corner.y);
    }
  }
  // With nothing selected the menu still opens, with no row to copy.
  Select(0);
  LVITEMA none = {};
  none.stateMask = LVIS_SELECTED;
  SendMessageA(List(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  m_menu = {};
  ShiftF10();
  ASSERT_EQ(m_menu.opened, 1);
  EXPECT_FALSE(m_menu.items.at(0).enabled);
}

TEST_F(TagMenuTest, OpenOnAMapHandsTheShellThePositionAlone) {
  struct Case {
    std::int32_t latitude, longitude;
  };
  const Case cases[] = {
      {35658667, 139745417}, {-33856784, 151215297}, {51477928, -1481}, {-22951916, -43210487}};
  m_pick = IDM_OPEN_MAP;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.latitude << " " << c.longitude);
    const std::string path = WritePhoto("kamvista menu map.jpg", Shot(true, c.latitude, c.longitude));
    Show(path);
    m_urls.clear();
    RightClick(RowPoint(3));
    ASSERT_EQ(m_urls.size(), 1u);
    const std::string numbers = PositionNumbers(path);
    const std::size_t comma = numbers.find(", ");
    ASSERT_NE(comma, std::string::npos) << numbers;
    const std::string lat = numbers.substr(0, comma), lon = numbers.substr(comma + 2);
    EXPECT_EQ(m_urls[0],
              "https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=17/" + lat + "/" + lon);
    EXPECT_NEAR(std::stod(lat), c.latitude / 1e6, 2e-6);
    EXPECT_NEAR(std::stod(lon), c.longitude / 1e6, 2e-6);
  }
  // Without a position the item is off, and nothing reaches the shell even if it were chosen.
  Show(WritePhoto("kamvista menu map.jpg", Shot(false)));
  m_urls.clear();
  RightClick(RowPoint(3));
  EXPECT_TRUE(m_urls.empty());
  m_dialog.OnOpenMap();
  EXPECT_TRUE(m_urls.empty());
}

TEST_F(TagMenuTest, ThePositionIsSeenWithoutScrollingAndTheCopyKeepsTheReadersOrder) {
  const std::string path = WritePhoto("kamvista menu at a glance.jpg", Shot(true));
  Show(path);
  EXPECT_EQ(SendMessageA(List(), LVM_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(CellText(1, 0), kPositionLabel);
  EXPECT_EQ(CellText(1, 2), PositionNumbers(path));
  RECT row = {}, client = {};
  row.left = LVIR_BOUNDS;
  SendMessageA(List(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  GetClientRect(List(), &client);
  EXPECT_GE(row.top, client.top);
  EXPECT_LE(row.bottom, client.bottom) << "the whole row within the list as the dialog lays it out";

  // The reader's line sits after the GPS IFD's; the copy button writes them in that order.
  const std::vector<ExifLine>& lines = m_dialog.m_reader.m_lines;
  const auto at = std::find_if(lines.begin(), lines.end(),
                               [](const ExifLine& line) { return line.rfind(kPositionLabel, 0) == 0; });
  ASSERT_NE(at, lines.end());
  EXPECT_GT(at - lines.begin(), 1);
  EmptyTheClipboard();
  SendMessageA(Item(IDC_COPY), BM_CLICK, 0, 0);
  Pump();
  std::string all;
  BuildClipText(lines, all);
  EXPECT_EQ(ClipboardAnsi(), all);

  // Every other row keeps its line's place relative to the others.
  const int rows = static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0));
  ASSERT_EQ(rows, static_cast<int>(lines.size()));
  std::vector<std::string> others;
  for (const ExifLine& line : lines) {
    if (line.rfind(kPositionLabel, 0) != 0) others.emplace_back(SplitTagLine(line).name);
  }
  others.erase(others.begin());  // the file line, row 0
  for (int r = 2; r < rows; ++r) EXPECT_EQ(CellText(r, 0), others[static_cast<std::size_t>(r - 2)]) << r;
}

TEST_F(TagMenuTest, SavingWritesACleanCopyBesideThePhotoAndLeavesTheOriginal) {
  struct Case {
    const char* extension;
    UINT command;
    const char* suffix;
    bool keepsTheCamera;  // the other EXIF entries stay
  };
  const Case cases[] = {
      {".jpg", IDM_SAVE_NO_LOCATION, "_位置情報なし", true},
      {".jpg", IDM_SAVE_NO_EXIF, "_EXIFなし", false},
      {".png", IDM_SAVE_NO_LOCATION, "_位置情報なし", true},
      {".png", IDM_SAVE_NO_EXIF, "_EXIFなし", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.extension << c.suffix);
    const std::string photo = WritePhoto(std::string("kamvista menu save 表") + c.extension, Shot(true));
    const std::string copy = TempFolder() + "kamvista menu save 表" + c.suffix + c.extension;
    m_written.push_back(copy);
    DeleteFileA(copy.c_str());
    const fixture::Bytes original = FileBytes(photo);
    Show(photo);
    const int rows = static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0));

    m_pick = c.command;
    m_saveAsked = 0;
    m_saveAnswer = copy;
    const auto boxes = wintest::ModalWatch::Run([&] { RightClick(RowPoint(2)); });
    for (const wintest::SeenBox& box : boxes) {
      std::string text;
      for (const std::string& t : box.texts) text += t + " | ";
      ADD_FAILURE() << "a box: " << text;
    }
    ASSERT_EQ(m_saveAsked, 1);
    EXPECT_EQ(m_saveProposed, copy) << "the photo's name and the suffix, in its folder";
    EXPECT_EQ(m_saveOwner, m_dialog.m_window);
    EXPECT_TRUE(m_saveFlags & OFN_OVERWRITEPROMPT);

    EXPECT_EQ(FileBytes(photo), original) << "the original byte for byte";
    ASSERT_TRUE(Exists(copy));
    const std::vector<std::string> lines = LinesOf(copy);
    EXPECT_FALSE(HasLabel(lines, kPositionLabel));
    EXPECT_FALSE(HasLabel(lines, "GPS")) << "no GPS IFD, not even its pointer";
    // The camera's entries of IFD0, the first lines after the file's, stay as they were or go.
    const std::vector<std::string> before = LinesOf(photo);
    ASSERT_GT(before.size(), 6u);
    for (std::size_t i = 1; i < 6; ++i) {
      EXPECT_EQ(std::find(lines.begin(), lines.end(), before[i]) != lines.end(), c.keepsTheCamera)
          << before[i];
    }
    EXPECT_EQ(FilesStarting("kamvista menu save").size(), 2u) << "the photo and its copy, no temporary file";

    // The viewer stays on the original.
    EXPECT_EQ(m_dialog.m_path, photo);
    EXPECT_EQ(static_cast<int>(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)), rows);
    EXPECT_EQ(CellText(1, 0), kPositionLabel);
    DeleteFileA(copy.c_str());
    DeleteFileA(photo.c_str());
  }
}

TEST_F(TagMenuTest, SavingRefusesThePhotoItselfAndReportsTheCleanersReason) {
  const std::string photo = WritePhoto("kamvista menu refuse.jpg", Shot(true));
  const fixture::Bytes original = FileBytes(photo);
  Show(photo);
  std::string upper = photo;
  upper.replace(upper.size() - 4, 4, ".JPG");
  struct Case {
    std::string answer;
    const char* shown;   // the box's own line
    const char* reason;  // and the cleaner's, which names the place
  };
  const Case cases[] = {
      {photo, "元の写真には保存できません。別の名前を付けてください。", ""},
      {upper, "元の写真には保存できません。別の名前を付けてください。", ""},
      {TempFolder() + "kamvista no such folder\\copy.jpg",
       "コピーを保存できませんでした。元の写真はそのままです。\r\n\r\n", "kamvista no such folder"},
  };
  m_pick = IDM_SAVE_NO_LOCATION;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    m_saveAnswer = c.answer;
    const auto boxes = wintest::ModalWatch::Run([&] { RightClick(RowPoint(2)); });
    ASSERT_EQ(boxes.size(), 1u);
    std::string text;
    for (const std::string& t : boxes[0].texts) text += t + "\n";
    EXPECT_NE(text.find(c.shown), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_EQ(FileBytes(photo), original);
    EXPECT_EQ(FilesStarting("kamvista menu refuse").size(), 1u) << "nothing beside the photo";
  }
  EXPECT_FALSE(Exists(TempFolder() + "kamvista no such folder"));

  // Cancelled: nothing asked of the cleaner, nothing shown.
  m_saveAnswer.clear();
  const auto boxes = wintest::ModalWatch::Run([&] { RightClick(RowPoint(2)); });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(FilesStarting("kamvista menu refuse").size(), 1u);
}

// The system's own menu and save dialog, driven as a user would: the menu opened by a right click,
// an item chosen with the arrow and Enter keys; the dialog answered with its OK button on the name it
// proposes.
class SystemShellTest : public TagMenuTest {
 protected:
  void SetUp() override {
    TagMenuTest::SetUp();
    m_dialog.m_shell.askSaveName = SystemShell().askSaveName;
  }

  // While the menu's own loop runs: reads the menu window's items, then presses Down `downs` times
  // and Enter, or Escape when `downs` is 0.
  // This thread's menu window, not another suite's.
  static HWND ThreadMenuWindow() {
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), wintest::CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
      if (wintest::ClassName(window) == "#32768" && IsWindowVisible(window)) return window;
    }
    return nullptr;
  }
  static void CALLBACK OnMenuTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND menuWindow = ThreadMenuWindow();
    if (!menuWindow) return;
    KillTimer(nullptr, timer);
    const HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    s_system->m_shownItems.clear();
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      char text[256] = {};
      if (GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION) > 0)
        s_system->m_shownItems.emplace_back(text);
    }
    for (int i = 0; i < s_system->m_downs; ++i) PostMessageA(menuWindow, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageA(menuWindow, WM_KEYDOWN, s_system->m_downs > 0 ? VK_RETURN : VK_ESCAPE, 1);
  }
  void RightClickThroughTheMenu(POINT at, int downs) {
    m_dialog.m_shell.trackMenu = SystemShell().trackMenu;
    s_system = this;
    m_downs = downs;
    m_shownItems.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, OnMenuTimer);
    RightClick(at);
    KillTimer(nullptr, timer);
    s_system = nullptr;
  }

  static inline SystemShellTest* s_system = nullptr;
  int m_downs = 0;
  std::vector<std::string> m_shownItems;
};

TEST_F(SystemShellTest, TheMenuShowsItsItemsAndCopiesTheChosenRow) {
  Show(WritePhoto("kamvista system menu.jpg", Shot(true)));
  RightClickThroughTheMenu(RowPoint(3), 0);
  const std::vector<std::string> items = {"この行をコピー", "地図で開く", "位置情報を消したコピーを保存...",
                                          "EXIF を消したコピーを保存..."};
  EXPECT_EQ(m_shownItems, items);

  EmptyTheClipboard();
  RightClickThroughTheMenu(RowPoint(3), 1);  // Down selects the first item
  ASSERT_FALSE(m_shownItems.empty()) << "the menu was up";
  EXPECT_EQ(ClipboardAnsi(), LineOfRow(3) + "\r\n");
}

TEST_F(SystemShellTest, TheSaveDialogOpensOnTheProposedNameInThePhotosFolderAndItsOkWritesTheCopy) {
  const std::string photo = WritePhoto("kamvista system save.jpg", Shot(true));
  const std::string copy = TempFolder() + "kamvista system save_位置情報なし.jpg";
  m_written.push_back(copy);
  DeleteFileA(copy.c_str());
  const fixture::Bytes original = FileBytes(photo);
  Show(photo);

  m_pick = IDM_SAVE_NO_LOCATION;
  std::string shownName, shownFolder;
  const auto boxes = wintest::ModalWatch::Run([&] { RightClick(RowPoint(2)); },
                                              [&](HWND box) {
                                                char text[1024] = {};
                                                GetDlgItemTextA(box, cmb13, text, sizeof text);
                                                shownName = text;
                                                text[0] = '\0';
                                                SendMessageA(box, CDM_GETFOLDERPATH, sizeof text,
                                                             reinterpret_cast<LPARAM>(text));
                                                shownFolder = text;
                                              },
                                              wintest::ModalWatch::PressOk);
  ASSERT_EQ(boxes.size(), 1u) << "the save dialog, and no message after it";
  EXPECT_EQ(boxes[0].owner, m_dialog.m_window);
  EXPECT_EQ(shownName, "kamvista system save_位置情報なし.jpg");
  std::string folder = TempFolder();
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  EXPECT_TRUE(NamesThePhoto(shownFolder, folder)) << shownFolder;

  EXPECT_EQ(FileBytes(photo), original);
  ASSERT_TRUE(Exists(copy));
  EXPECT_FALSE(HasLabel(LinesOf(copy), kPositionLabel));
  EXPECT_EQ(m_dialog.m_path, photo);
}

}  // namespace
