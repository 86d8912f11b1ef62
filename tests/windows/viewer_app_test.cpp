// The viewer's application layer in-process: resources as the program sees them, the registry
// profile, check-box exchange, the main dialog's setting life cycle and about box (the framework on
// its own is framework_test's). Modal boxes are found from a thread timer, which runs
// inside their own message loops, and closed from there, so no test waits on a person.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/data_exchange.h"
#include "framework/dialog.h"
#include "framework/exceptions.h"
#include "res/resource.h"
#include "tests/windows/dialog_template.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/win_test_support.h"
#include "viewer/about_dlg.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"

namespace {

using wintest::Children;
using wintest::ClassName;
using wintest::WindowText;

// The test program's own file name: the application name every App in this process derives.
constexpr char kTestAppName[] = "viewer_app_test";
constexpr char kSection[] = "PelmoraSettings";
constexpr char kEntry[] = "ExpandPicture";
constexpr char kAboutCaption[] = "バージョン情報 Kamvista";
constexpr char kAboutEntry[] = "バージョン情報 Kamvista(&A)...";
constexpr char kMainCaption[] = "かむびすた";

std::string CompanyKeyPath() { return std::string("Software\\") + kViewerRegistryKey; }
std::string AppKeyPath() { return CompanyKeyPath() + "\\" + kTestAppName; }
std::string SectionKeyPath() { return AppKeyPath() + "\\" + kSection; }

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Only this program's key goes; the company key too when nothing else is under it.
void DeleteTestKeys() {
  RegDeleteTreeA(HKEY_CURRENT_USER, AppKeyPath().c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, CompanyKeyPath().c_str());
}

struct StoredValue {
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::optional<StoredValue> ReadStored() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SectionKeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  StoredValue value;
  BYTE buffer[64];
  DWORD size = sizeof buffer;
  const LONG status = RegQueryValueExA(key, kEntry, nullptr, &value.type, buffer, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  value.data.assign(buffer, buffer + size);
  return value;
}

std::optional<DWORD> ReadStoredDword() {
  const auto value = ReadStored();
  if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
  DWORD number;
  memcpy(&number, value->data.data(), 4);
  return number;
}

void Store(DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, SectionKeyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, kEntry, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

void StoreDword(DWORD value) { Store(REG_DWORD, &value, sizeof value); }

using wintest::ModalWatch;
using wintest::SeenBox;

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const auto& t : texts) {
    if (t == text) return true;
  }
  return false;
}

// The work area of the monitor the window is on (the primary one for none).
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  const HMONITOR handle = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                 : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  GetMonitorInfoA(handle, &monitor);
  return monitor.rcWork;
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
    ExpectItem(item, Expected("Button", IDC_EXPANDSTART, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 119, 32, 41,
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
// The registry profile

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteTestKeys();
    ASSERT_FALSE(KeyExists(AppKeyPath())) << "left over from an earlier run";
    g_expandPicture = 0;
  }
  void TearDown() override { DeleteTestKeys(); }
};

TEST_F(ProfileTest, ReadingCreatesTheKeyChainAndGivesTheDefault) {
  App app;
  app.SetRegistryKey(kViewerRegistryKey);
  EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 0), 0);
  EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 7), 7);
  EXPECT_TRUE(KeyExists(SectionKeyPath())) << "HKCU\\" << SectionKeyPath();
  EXPECT_FALSE(ReadStored().has_value()) << "reading writes no value";
}

TEST_F(ProfileTest, WriteStoresAFourByteDword) {
  App app;
  app.SetRegistryKey(kViewerRegistryKey);
  for (int value : {1, 0, 2, -1, 5}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(app.WriteProfileInt(kSection, kEntry, value));
    const auto stored = ReadStored();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(stored->data.size(), 4u);
    EXPECT_EQ(*ReadStoredDword(), static_cast<DWORD>(value));
    EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 99), value);
  }
}

TEST_F(ProfileTest, ValuesThatAreNoDwordGiveTheDefault) {
  App app;
  app.SetRegistryKey(kViewerRegistryKey);
  const char text[] = "1";
  const BYTE shortBinary[2] = {1, 0};
  const BYTE fourBinary[4] = {1, 0, 0, 0};
  const BYTE longBinary[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    DWORD type;
    const void* data;
    DWORD size;
  };
  const Case cases[] = {
      {"string", REG_SZ, text, sizeof text},
      {"two bytes", REG_BINARY, shortBinary, sizeof shortBinary},
      {"four bytes, not a DWORD", REG_BINARY, fourBinary, sizeof fourBinary},
      {"eight bytes", REG_BINARY, longBinary, sizeof longBinary},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store(c.type, c.data, c.size);
    EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 3), 3);
  }
}

TEST_F(ProfileTest, WithoutARegistryKeyNothingIsKept) {
  App app;
  EXPECT_FALSE(app.WriteProfileInt(kSection, kEntry, 1));
  EXPECT_EQ(app.GetProfileInt(kSection, kEntry, 4), 4);
  EXPECT_FALSE(KeyExists(AppKeyPath()));
}

TEST_F(ProfileTest, SettingsLoadAndSaveThroughTheGlobal) {
  App app;
  app.SetRegistryKey(kViewerRegistryKey);
  CAppSettings settings;
  g_expandPicture = 9;
  settings.Load();
  EXPECT_EQ(g_expandPicture, 0) << "nothing stored";

  StoreDword(1);
  settings.Load();
  EXPECT_EQ(g_expandPicture, 1);

  g_expandPicture = 2;
  settings.Save();
  EXPECT_EQ(ReadStoredDword(), std::optional<DWORD>(2));
}

// ---------------------------------------------------------------------------------------------
// Data exchange

class ExchangeTest : public ::testing::Test {
 protected:
  static constexpr int kThreeState = 2001;
  static constexpr int kTwoState = 2002;
  static constexpr int kEdit = 2003;

  void SetUp() override {
    m_parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_parent, nullptr);
    Child("BUTTON", BS_AUTO3STATE, kThreeState);
    Child("BUTTON", BS_AUTOCHECKBOX, kTwoState);
    Child("EDIT", ES_MULTILINE | ES_AUTOHSCROLL, kEdit);
  }
  void TearDown() override { DestroyWindow(m_parent); }

  void Child(const char* className, DWORD style, int id) {
    ASSERT_NE(CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 20, m_parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
              nullptr);
  }
  UINT State(int id) { return static_cast<UINT>(SendDlgItemMessageA(m_parent, id, BM_GETCHECK, 0, 0)); }

  HWND m_parent = nullptr;
};

TEST_F(ExchangeTest, CheckMemberToBox) {
  struct Case {
    int member, memberAfter;
    UINT box;
  };
  const Case cases[] = {{0, 0, BST_UNCHECKED}, {1, 1, BST_CHECKED},    {2, 2, BST_INDETERMINATE},
                        {5, 0, BST_UNCHECKED}, {-1, 0, BST_UNCHECKED}, {3, 0, BST_UNCHECKED}};
  const DataExchange toControls(m_parent, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    // Start from the opposite state so that a box left alone shows.
    SendDlgItemMessageA(m_parent, kThreeState, BM_SETCHECK,
                        c.box == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    int member = c.member;
    toControls.Check(kThreeState, member);
    EXPECT_EQ(member, c.memberAfter);
    EXPECT_EQ(State(kThreeState), c.box);
  }
}

TEST_F(ExchangeTest, CheckBoxToMember) {
  const DataExchange fromControls(m_parent, true);
  for (UINT state : {BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE}) {
    SCOPED_TRACE(state);
    SendDlgItemMessageA(m_parent, kThreeState, BM_SETCHECK, state, 0);
    int member = 7;
    fromControls.Check(kThreeState, member);
    EXPECT_EQ(member, static_cast<int>(state));
  }
  // A two-state box as the viewer has: what it shows is what the member gets.
  for (UINT state : {BST_UNCHECKED, BST_CHECKED}) {
    SendDlgItemMessageA(m_parent, kTwoState, BM_SETCHECK, state, 0);
    int member = 7;
    fromControls.Check(kTwoState, member);
    EXPECT_EQ(member, static_cast<int>(state));
  }
}

TEST_F(ExchangeTest, TextBothWays) {
  const std::string texts[] = {"", "コピー\r\n表示\tソ", std::string(3000, 'x')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    std::string member = text;
    DataExchange(m_parent, false).Text(kEdit, member);
    EXPECT_EQ(WindowText(GetDlgItem(m_parent, kEdit)), text.substr(0, 511));
    std::string back = "stale";
    DataExchange(m_parent, true).Text(kEdit, back);
    EXPECT_EQ(back, text);
  }
}

// ---------------------------------------------------------------------------------------------
// The main dialog and the setting

class ViewerDialogTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    m_app.SetRegistryKey(kViewerRegistryKey);
  }
  // The dialog as InitInstance makes it, but modeless so the test keeps control.
  void Open() {
    m_app.m_mainDialog = &m_dialog;
    ASSERT_TRUE(m_dialog.Create());
  }
  void TearDown() override {
    m_app.m_mainDialog = nullptr;
    if (m_dialog.m_window) DestroyWindow(m_dialog.m_window);
    ProfileTest::TearDown();
  }

  CViewerApp m_app;
  CViewerDlg m_dialog;
};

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
    DeleteTestKeys();
    if (c.stored) StoreDword(*c.stored);
    g_expandPicture = 0;

    CViewerDlg dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_TRUE(KeyExists(SectionKeyPath())) << "the key chain exists once the dialog has started";
    EXPECT_EQ(g_expandPicture, static_cast<int>(c.stored.value_or(0))) << "the loaded value as stored";
    EXPECT_EQ(dialog.m_expandPicture, c.member);
    EXPECT_EQ(BoxState(dialog.m_window), c.box);
    EXPECT_EQ(ReadStoredDword(), c.stored) << "nothing is written while the dialog runs";

    if (c.click) {
      SendDlgItemMessageA(dialog.m_window, IDC_EXPANDSTART, BM_CLICK, 0, 0);
      EXPECT_NE(BoxState(dialog.m_window), c.box);
    }
    DestroyWindow(dialog.m_window);
    EXPECT_EQ(dialog.m_window, nullptr);
    EXPECT_EQ(ReadStoredDword(), std::optional<DWORD>(c.storedAfter));
    EXPECT_EQ(g_expandPicture, static_cast<int>(c.storedAfter));
    EXPECT_EQ(dialog.m_expandPicture, static_cast<int>(c.storedAfter));
  }
}

// 2 stays 2 in the member, so the behaviour is on for the run; the box gets the value as its state.
TEST_F(ViewerDialogTest, StoredTwoStaysOnAndTheBoxDecidesTheNextStart) {
  StoreDword(2);
  Open();
  EXPECT_EQ(m_dialog.m_expandPicture, 2);
  const UINT shown = BoxState(m_dialog.m_window);
  EXPECT_NE(shown, static_cast<UINT>(BST_UNCHECKED));
  DestroyWindow(m_dialog.m_window);
  EXPECT_EQ(ReadStoredDword(), std::optional<DWORD>(shown));
}

// The box, not the member, is what gets stored: the member may have been changed during the run.
TEST_F(ViewerDialogTest, TheBoxIsReadBackAtDestruction) {
  StoreDword(1);
  Open();
  m_dialog.m_expandPicture = 0;
  DestroyWindow(m_dialog.m_window);
  EXPECT_EQ(ReadStoredDword(), std::optional<DWORD>(1));
}

TEST_F(ViewerDialogTest, IdentifiesAsTheViewerWindow) {
  Open();
  EXPECT_EQ(ClassName(m_dialog.m_window), "#32770");
  EXPECT_EQ(WindowText(m_dialog.m_window), kMainCaption);
  EXPECT_EQ(FindWindowA("#32770", kMainCaption), m_dialog.m_window);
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
    const RECT work = WorkAreaOf(main);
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
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageA(msg.hwnd, &msg)) DispatchMessageA(&msg);
  }
  EXPECT_EQ(m_dialog.m_window, nullptr);
  EXPECT_EQ(ReadStoredDword(), std::optional<DWORD>(1));
}

// Over owners anywhere on the screen, partly off it too, the about box is centred on its owner as far
// as the work area of the owner's monitor allows, and never leaves that work area.
TEST(AboutBox, CentredOnItsOwnerWithinTheWorkArea) {
  const RECT work = WorkAreaOf(nullptr);
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  struct Case {
    const char* label;
    int x, y, width, height;  // the owner, relative to the work area's top left
  };
  const Case cases[] = {
      {"in the middle", workWidth / 2 - 200, workHeight / 2 - 150, 400, 300},
      {"at the right edge, as the viewer stands", workWidth - 250, 100, 250, 700},
      {"half off the left edge", -150, 200, 300, 400},
      {"in the bottom right corner", workWidth - 120, workHeight - 60, 120, 60},
      {"above the top edge", 300, -100, 200, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, work.left + c.x,
                                       work.top + c.y, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    RECT ownerRect;
    GetWindowRect(owner, &ownerRect);
    Dialog about(IDD_ABOUTBOX, owner);
    ASSERT_TRUE(about.Create());
    RECT box;
    GetWindowRect(about.m_window, &box);
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    EXPECT_GE(box.left, work.left);
    EXPECT_GE(box.top, work.top);
    EXPECT_LE(box.right, work.right);
    EXPECT_LE(box.bottom, work.bottom);
    // On each axis: centred where the work area leaves room for that, else against the near edge.
    const int centreX = (ownerRect.left + ownerRect.right) / 2;
    const int centreY = (ownerRect.top + ownerRect.bottom) / 2;
    if (centreX - width / 2 >= work.left && centreX + width / 2 <= work.right) {
      EXPECT_NEAR((box.left + box.right) / 2, centreX, 1);
    } else {
      EXPECT_TRUE(box.left == work.left || box.right == work.right);
    }
    if (centreY - height / 2 >= work.top && centreY + height / 2 <= work.bottom) {
      EXPECT_NEAR((box.top + box.bottom) / 2, centreY, 1);
    } else {
      EXPECT_TRUE(box.top == work.top || box.bottom == work.bottom);
    }
    about.EndDialog(IDOK);
    DestroyWindow(owner);
  }
}

// The rule in numbers, a box larger than the work area included: its left and top edges stay in.
TEST(AboutBox, CentredWithinKeepsTheBoxInTheWorkArea) {
  const RECT work = {0, 0, 1000, 700};  // a taskbar of 40 pixels below it, say
  struct Case {
    RECT over;
    int width, height;
    POINT expected;
  };
  const Case cases[] = {
      {{300, 200, 700, 500}, 200, 100, {400, 300}},   // room everywhere: centred
      {{900, 100, 1000, 500}, 400, 100, {600, 250}},  // at the right edge
      {{-200, 0, 0, 100}, 300, 200, {0, 0}},          // off the left edge, and above the top
      {{800, 650, 1000, 750}, 300, 200, {700, 500}},  // below the bottom, into the taskbar
      {{0, 0, 1000, 700}, 1200, 900, {0, 0}},         // larger than the work area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.over.left << "," << c.over.top << " " << c.width << "x" << c.height);
    const POINT at = CentredWithin(c.over, work, c.width, c.height);
    EXPECT_EQ(at.x, c.expected.x);
    EXPECT_EQ(at.y, c.expected.y);
  }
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

// The whole start: registry key, modal main dialog as the main window, setting stored at the end.
TEST(ViewerApp, RunsTheMainDialogAndEndsWithIt) {
  DeleteTestKeys();
  StoreDword(1);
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
  EXPECT_EQ(ReadStoredDword(), std::optional<DWORD>(0));
  DeleteTestKeys();
}

}  // namespace
