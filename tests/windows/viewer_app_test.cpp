// The viewer's application layer in-process: resources as the program sees them, the setting in the
// registry, the main dialog's setting life cycle and about box (the framework on its own, its
// registry profile and data exchange included, is framework_test's). Modal boxes are found from a
// thread timer, which runs inside their own message loops, and closed from there, so no test waits
// on a person.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "res/resource.h"
#include "tests/windows/dialog_template.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "viewer/about_dlg.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"

namespace {

using wintest::Children;
using wintest::ClassName;
using wintest::WindowText;

constexpr char kAboutCaption[] = "バージョン情報 Kamvista";
constexpr char kAboutEntry[] = "バージョン情報 Kamvista(&A)...";
constexpr char kMainCaption[] = "かむびすた";

using wintest::ModalWatch;
using wintest::SeenBox;

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const auto& t : texts) {
    if (t == text) return true;
  }
  return false;
}

UINT BoxState(HWND dialog) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, IDC_EXPANDSTART, BM_GETCHECK, 0, 0));
}

// ---------------------------------------------------------------------------------------------
// Resources

TEST(Resources, LiteralsAreCodePage932) {
  // The comparisons below use literals from this file; they only mean something if the compiler
  // turned them into code page 932, as it does the program's.
  EXPECT_EQ(std::string(kAboutEntry).substr(0, 14),
            "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x8F\xEE\x95\xF1");
  // "アプリケーション ウィザードで生成されたローカル アプリケーション": the registry text.
  EXPECT_EQ(strlen(kViewerRegistryKey), 64u);
}

TEST(Resources, AboutEntryStringAndNoTitleString) {
  char text[256] = {};
  ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, text, sizeof text), 0);
  EXPECT_EQ(std::string(text), kAboutEntry);
  // No application title string: the program's name comes from its file name.
  EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 57344, text, sizeof text), 0);
}

using dialog_template::Item;

dialog_template::Template ReadJapaneseDialog(UINT id) {
  const dialog_template::Template result =
      dialog_template::Read(id, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
  EXPECT_TRUE(result.found) << "dialog " << id << " in Japanese";
  EXPECT_TRUE(result.extended) << "an extended template";
  return result;
}

// An expected item: the templates of these dialogs give no control an extended style.
Item Expected(const char* className, DWORD id, DWORD style, short x, short y, short cx, short cy,
              std::string text) {
  Item item;
  item.className = className;
  item.id = id;
  item.style = style;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  item.text = std::move(text);
  return item;
}

void ExpectItem(const Item& actual, const Item& expected) {
  SCOPED_TRACE(expected.text);
  EXPECT_EQ(_stricmp(actual.className.c_str(), expected.className.c_str()), 0) << actual.className;
  EXPECT_EQ(actual.id, expected.id);
  EXPECT_EQ(actual.style, expected.style) << std::hex << actual.style;
  EXPECT_EQ(actual.exStyle, expected.exStyle) << std::hex << actual.exStyle;
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.cx, expected.cx);
  EXPECT_EQ(actual.cy, expected.cy);
  EXPECT_EQ(actual.text, expected.text);
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kNoId = 0xFFFFFFFF;

TEST(Resources, AboutBoxTemplate) {
  const dialog_template::Template about = ReadJapaneseDialog(IDD_ABOUTBOX);
  EXPECT_EQ(about.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(about.exStyle, 0u);
  EXPECT_EQ(about.x, 0);
  EXPECT_EQ(about.y, 0);
  EXPECT_EQ(about.cx, 235);
  EXPECT_EQ(about.cy, 55);
  EXPECT_EQ(about.menu, "");
  EXPECT_EQ(about.className, "");
  EXPECT_EQ(about.caption, kAboutCaption);
  EXPECT_EQ(about.pointSize, 9);
  EXPECT_EQ(about.face, "MS UI Gothic");

  ASSERT_EQ(about.items.size(), 4u);
  // The maker's notice is ours to word; the line after it is not.
  const std::string notice = about.items[2].text;
  const std::string library = "\nUsing Independent JPEG Group's JPEG Library";
  ASSERT_GT(notice.size(), library.size() + 1);
  EXPECT_EQ(notice.substr(notice.size() - library.size()), library);
  EXPECT_EQ(notice.find('\n'), notice.size() - library.size()) << "exactly two lines";

  const Item expected[] = {
      Expected("Static", kNoId, kChild | SS_ICON, 11, 17, 18, 21, "#128"),
      Expected("Static", kNoId, kChild | SS_NOPREFIX | WS_GROUP, 40, 10, 119, 8, "Kamvista Version 1.0.1"),
      Expected("Static", kNoId, kChild | SS_LEFT | WS_GROUP, 38, 25, 164, 23, notice),
      Expected("Button", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 178, 7, 50, 16, "OK"),
  };
  for (int i = 0; i < 4; ++i) ExpectItem(about.items[i], expected[i]);
}

TEST(Resources, MainDialogTemplateIdentifiesTheViewer) {
  const dialog_template::Template main = ReadJapaneseDialog(IDD_KAMVISTA_DIALOG);
  EXPECT_EQ(main.style,
            static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT));
  EXPECT_EQ(main.cx, 165);
  EXPECT_EQ(main.cy, 446);
  EXPECT_EQ(main.className, "") << "the shell extension looks for class #32770";
  EXPECT_EQ(main.caption, kMainCaption);
  EXPECT_EQ(main.pointSize, 9);
  EXPECT_EQ(main.face, "MS UI Gothic");
  bool found = false;
  for (const Item& item : main.items) {
    if (item.id != IDC_EXPANDSTART) continue;
    found = true;
    ExpectItem(item, Expected("Button", IDC_EXPANDSTART, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 116, 32, 44,
                              11, "拡大起動"));
  }
  EXPECT_TRUE(found) << "check box 1008";
}

TEST(Resources, IconInBothSizes) {
  for (int size : {16, 32}) {
    const HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(Resources, VersionBlock) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0411);
  EXPECT_EQ(translation[1], 932);

  struct Field {
    const char* name;
    std::string value;
  };
  const Field fields[] = {
      {"FileDescription", "Kamvista(Exifビューワー）"},
      {"FileVersion", "1, 0, 1, 0"},
      {"ProductVersion", "1, 0, 1, 0"},
      {"InternalName", "Kamvista.exe"},
      {"OriginalFilename", "Kamvista.exe"},
      {"ProductName", kMainCaption},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    char* text = nullptr;
    const std::string query = std::string("\\StringFileInfo\\041103a4\\") + field.name;
    ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(std::string(text), field.value);
  }
  // The closing parenthesis is the full-width one, the opening one ASCII.
  const std::string description = "Kamvista(Exifビューワー）";
  EXPECT_EQ(description[8], '(');
  EXPECT_EQ(description.substr(description.size() - 2), "\x81\x6A");
  for (const char* maker : {"CompanyName", "LegalCopyright"}) {
    char* text = nullptr;
    const std::string query = std::string("\\StringFileInfo\\041103a4\\") + maker;
    ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
        << maker;
    EXPECT_GT(strlen(text), 0u) << maker;
  }
}

TEST(Resources, AboutBoxCreatedShowsItsTexts) {
  CAboutDlg about;
  ASSERT_TRUE(about.Create());
  EXPECT_EQ(WindowText(about.m_window), kAboutCaption);
  std::vector<std::string> texts;
  HICON icon = nullptr;
  for (HWND child : Children(about.m_window)) {
    texts.push_back(WindowText(child));
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON && ClassName(child) == "Static") {
      icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
  }
  EXPECT_TRUE(Contains(texts, "Kamvista Version 1.0.1"));
  EXPECT_TRUE(Contains(texts, "OK"));
  EXPECT_NE(icon, nullptr) << "the icon static shows icon 128";

  // The OK button ends the box: a modeless one is gone.
  SendMessageA(about.m_window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(about.m_window, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The main dialog and the setting

using wintest::ViewerDialogTest;

// The setting between the registry and the global, with no dialog.
TEST_F(ViewerDialogTest, SettingsLoadAndSaveThroughTheGlobal) {
  CAppSettings settings;
  g_expandPicture = 9;
  settings.Load();
  EXPECT_EQ(g_expandPicture, 0) << "nothing stored";

  Setting().WriteDword(1);
  settings.Load();
  EXPECT_EQ(g_expandPicture, 1);

  g_expandPicture = 2;
  settings.Save();
  EXPECT_EQ(Setting().ReadDword(), std::optional<DWORD>(2));
}

TEST_F(ViewerDialogTest, SettingLifeCycle) {
  struct Case {
    const char* what;
    std::optional<DWORD> stored;
    int member;  // after initialisation
    UINT box;
    bool click;  // the user clicks the box once during the run
    DWORD storedAfter;
  };
  const Case cases[] = {
      {"first run", std::nullopt, 0, BST_UNCHECKED, false, 0},
      {"first run, set", std::nullopt, 0, BST_UNCHECKED, true, 1},
      {"stored 1", 1, 1, BST_CHECKED, false, 1},
      {"stored 1, cleared", 1, 1, BST_CHECKED, true, 0},
      {"stored 0, set", 0, 0, BST_UNCHECKED, true, 1},
      {"stored 5", 5, 0, BST_UNCHECKED, false, 0},
      {"stored 5, set", 5, 0, BST_UNCHECKED, true, 1},
      {"stored -1", 0xFFFFFFFF, 0, BST_UNCHECKED, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetSettings();
    if (c.stored) Setting().WriteDword(*c.stored);
    g_expandPicture = 0;

    CViewerDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(wintest::KeyExists(Setting().KeyPath()))
        << "the key chain exists once the dialog has started";
    EXPECT_EQ(g_expandPicture, static_cast<int>(c.stored.value_or(0))) << "the loaded value as stored";
    EXPECT_EQ(dialog.m_expandPicture, c.member);
    EXPECT_EQ(BoxState(dialog.m_window), c.box);
    EXPECT_EQ(Setting().ReadDword(), c.stored) << "nothing is written while the dialog runs";

    if (c.click) {
      SendDlgItemMessageA(dialog.m_window, IDC_EXPANDSTART, BM_CLICK, 0, 0);
      EXPECT_NE(BoxState(dialog.m_window), c.box);
    }
    DestroyWindow(dialog.m_window);
    EXPECT_EQ(dialog.m_window, nullptr);
    EXPECT_EQ(Setting().ReadDword(), std::optional<DWORD>(c.storedAfter));
    EXPECT_EQ(g_expandPicture, static_cast<int>(c.storedAfter));
    EXPECT_EQ(dialog.m_expandPicture, static_cast<int>(c.storedAfter));
  }
}

// 2 stays 2 in the member, so the behaviour is on for the run; the box gets the value as its state.
TEST_F(ViewerDialogTest, StoredTwoStaysOnAndTheBoxDecidesTheNextStart) {
  Setting().WriteDword(2);
  Open();
  EXPECT_EQ(m_dialog.m_expandPicture, 2);
  const UINT shown = BoxState(m_dialog.m_window);
  EXPECT_NE(shown, static_cast<UINT>(BST_UNCHECKED));
  DestroyWindow(m_dialog.m_window);
  EXPECT_EQ(Setting().ReadDword(), std::optional<DWORD>(shown));
}

// The box, not the member, is what gets stored: the member may have been changed during the run.
TEST_F(ViewerDialogTest, TheBoxIsReadBackAtDestruction) {
  Setting().WriteDword(1);
  Open();
  m_dialog.m_expandPicture = 0;
  DestroyWindow(m_dialog.m_window);
  EXPECT_EQ(Setting().ReadDword(), std::optional<DWORD>(1));
}

TEST_F(ViewerDialogTest, IdentifiesAsTheViewerWindow) {
  Open();
  EXPECT_EQ(ClassName(m_dialog.m_window), "#32770");
  EXPECT_EQ(WindowText(m_dialog.m_window), kMainCaption);
  // Found by the class and caption the senders look for. Other suites' dialogs of the same caption
  // may be open on the same desktop meanwhile, so ours is looked for among all that answer.
  bool found = false;
  for (HWND window = FindWindowExA(nullptr, nullptr, "#32770", kMainCaption); window && !found;
       window = FindWindowExA(nullptr, window, "#32770", kMainCaption)) {
    found = window == m_dialog.m_window;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(WindowText(GetDlgItem(m_dialog.m_window, IDC_EXPANDSTART)), "拡大起動");
}

TEST_F(ViewerDialogTest, SystemMenuEndsWithTheAboutEntry) {
  Open();
  const HMENU menu = GetSystemMenu(m_dialog.m_window, FALSE);
  ASSERT_NE(menu, nullptr);
  const int count = GetMenuItemCount(menu);
  ASSERT_GE(count, 2);
  EXPECT_NE(GetMenuState(menu, count - 2, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
  char text[256] = {};
  GetMenuStringA(menu, count - 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_EQ(std::string(text), kAboutEntry);
}

TEST_F(ViewerDialogTest, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
  Open();
  const HWND main = m_dialog.m_window;
  RECT mainRect;
  GetWindowRect(main, &mainRect);
  struct Case {
    UINT command;
    bool opens;
  };
  const Case cases[] = {{0, false}, {15, false}, {16, true},  {17, true},
                        {24, true}, {31, true},  {32, false}, {33, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto seen = ModalWatch::Run([&] { SendMessageA(main, WM_SYSCOMMAND, c.command, 0); });
    ASSERT_EQ(seen.size(), c.opens ? 1u : 0u);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(IsWindowEnabled(main)) << "the owner is enabled again once the box is gone";
    if (!c.opens) continue;
    const SeenBox& about = seen[0];
    EXPECT_EQ(about.caption, kAboutCaption);
    EXPECT_EQ(about.owner, main);
    EXPECT_FALSE(about.ownerEnabled) << "modal: the main dialog is disabled while the box is open";
    // Centred over the main dialog, which stands at the right edge of the screen: the box, wider
    // than the dialog, is moved left until it is inside the work area, OK button and all.
    const RECT work = wintest::WorkAreaOf(main);
    ASSERT_GT(about.rect.right - about.rect.left, mainRect.right - mainRect.left);
    EXPECT_EQ(about.rect.right, work.right);
    EXPECT_GE(about.rect.left, work.left);
    EXPECT_NEAR((about.rect.top + about.rect.bottom) / 2, (mainRect.top + mainRect.bottom) / 2, 2);
  }
}

// Every other system command still reaches the system: closing saves the setting like any close.
TEST_F(ViewerDialogTest, OtherSystemCommandsKeepWorking) {
  Open();
  SendDlgItemMessageA(m_dialog.m_window, IDC_EXPANDSTART, BM_CLICK, 0, 0);
  SendMessageA(m_dialog.m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
  // The dialog manager answers WM_CLOSE with a posted IDCANCEL.
  PumpAsDialog();
  EXPECT_EQ(m_dialog.m_window, nullptr);
  EXPECT_EQ(Setting().ReadDword(), std::optional<DWORD>(1));
}

TEST(AboutBox, OkAndCancelEndTheModalBox) {
  struct Case {
    UINT message;
    WPARAM wParam;
    INT_PTR result;
  };
  const Case cases[] = {{WM_COMMAND, IDOK, IDOK}, {WM_COMMAND, IDCANCEL, IDCANCEL}, {WM_CLOSE, 0, IDCANCEL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    CAboutDlg about;
    INT_PTR result = 0;
    const auto seen = ModalWatch::Run([&] { result = about.DoModal(); }, {},
                                      [&](HWND box) { PostMessageA(box, c.message, c.wParam, 0); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, kAboutCaption);
    EXPECT_EQ(result, c.result);
  }
}

// The whole start: registry key, modal main dialog as the main window, setting stored at the end. The
// fixture's dialog is not used: the program's own application object makes its own.
using ViewerApp = wintest::ViewerDialogTest;

TEST_F(ViewerApp, RunsTheMainDialogAndEndsWithIt) {
  Setting().WriteDword(1);
  g_expandPicture = 0;
  int exitCode = -1;
  HWND mainWindow = nullptr;
  UINT boxAtStart = 99;
  {
    CViewerApp app;
    const auto seen = ModalWatch::Run([&] { exitCode = app.Run(GetModuleHandleA(nullptr)); },
                                      [&](HWND dialog) {
                                        mainWindow = app.m_mainDialog ? app.m_mainDialog->m_window : nullptr;
                                        boxAtStart = BoxState(dialog);
                                        SendDlgItemMessageA(dialog, IDC_EXPANDSTART, BM_CLICK, 0, 0);
                                      });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, kMainCaption);
    EXPECT_EQ(app.m_mainDialog, nullptr) << "no dangling main window after the run";
  }
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(mainWindow, nullptr) << "the dialog was the application's main window";
  EXPECT_EQ(boxAtStart, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(Setting().ReadDword(), std::optional<DWORD>(0));
}

}  // namespace
