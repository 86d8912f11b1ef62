// Orvo in a Wine prefix of its own (orvo_prefix.sh makes it and runs the phases in order):
//   Registered.*    after regsvr32 Orvo.dll: the registry content, the command on every photo
//                   extension and on no other, the type library, creation through CoCreateInstance,
//                   registering again over a stranger's subkey and an earlier version's handler
//   HandOff.*       the command handing the selection to a viewer window of this process, and
//                   starting the viewer from the prefix's Program Files folder
//   Unregistered.*  after regsvr32 /u: what is gone and what stays
// A prefix of its own, because the hand-off searches every top-level window: other suites show the
// viewer's dialog, and Orvo must neither find theirs nor they its blocks.
#include <windows.h>
// objbase.h, shellapi.h and shlobj.h need windows.h first.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "owners/com_ptr.h"
#include "owners/owned.h"
#include "shellext/deliver_to_viewer.h"
#include "shellext/orvo_ids.h"
#include "tests/windows/orvo_test_support.h"
#include "tests/windows/started_program.h"
#include "tests/windows/win_test_support.h"
#include "viewer_rules/photo_extensions.h"

namespace {

using orvotest::Orvo;
using orvotest::SelectionDataObject;
using wintest::TempFile;
using wintest::TempFolderW;

constexpr char kClsid[] = "{8294425F-2950-4454-BA8C-E7EFD612C2C9}";
constexpr char kLibid[] = "{1CF2C57D-2C13-4058-AB4F-5BAB1EA5EB12}";
const std::string kClassKey = std::string("CLSID\\") + kClsid;
constexpr char kHandler[] = "shellex\\ContextMenuHandlers\\CStExif Class";
constexpr char kExtensionTypes[] = "SystemFileAssociations";
// Where earlier versions registered the command, and handlers of other programs beside ours there
// and below an extension: unregistration must leave those.
const std::string kEarlierHandlerKey = std::string("jpegfile\\") + kHandler;
constexpr char kOtherHandlerKey[] = "jpegfile\\shellex\\ContextMenuHandlers\\Other Handler";
constexpr char kOtherExtensionHandlerKey[] =
    "SystemFileAssociations\\.jpeg\\shellex\\ContextMenuHandlers\\Other Handler";
constexpr char kViewerCaption[] = "かむびすた";

std::string HandlerKey(std::string_view extension) {
  return std::string(kExtensionTypes) + "\\" + std::string(extension) + "\\" + kHandler;
}

bool KeyExists(const std::string& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

void CreateKey(const std::string& key, const char* data = nullptr) {
  HKEY created = nullptr;
  ASSERT_EQ(
      RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &created, nullptr),
      ERROR_SUCCESS)
      << key;
  if (data) {
    RegSetValueExA(created, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                   static_cast<DWORD>(std::strlen(data) + 1));
  }
  RegCloseKey(created);
}

// Every extension below SystemFileAssociations whose menu carries the command, in lower case: the
// registry as the shell reads it, not as the table says.
std::set<std::string> ExtensionsOfferingTheCommand() {
  std::set<std::string> extensions;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kExtensionTypes, 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return extensions;
  const OwnedKey types(opened);
  char name[256];
  for (DWORD i = 0;; ++i) {
    DWORD size = sizeof name;
    if (RegEnumKeyExA(types.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    if (KeyExists(HandlerKey(name))) extensions.insert(CharLowerA(name));
  }
  return extensions;
}

std::set<std::string> PhotoExtensions() {
  return std::set<std::string>(std::begin(kPhotoExtensions), std::end(kPhotoExtensions));
}

// A REG_SZ value, or "<absent>" / "<not REG_SZ>".
std::string StringValue(const std::string& key, const char* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return "<absent>";
  const OwnedKey owned(opened);
  char data[1024] = {};
  DWORD size = sizeof data - 1;
  DWORD type = 0;
  if (RegQueryValueExA(owned.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
      ERROR_SUCCESS) {
    return "<absent>";
  }
  return type == REG_SZ ? std::string(data) : "<not REG_SZ>";
}

// Paths as the registry holds them may differ from ours in case only.
bool SamePath(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

TEST(Registered, KeysAndValues) {
  const std::string none;  // default value
  struct Case {
    std::string key;
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"Orvo.CStExif.1", nullptr, "CStExif Class"},
      {"Orvo.CStExif.1\\CLSID", nullptr, kClsid},
      {"Orvo.CStExif", nullptr, "CStExif Class"},
      {"Orvo.CStExif\\CLSID", nullptr, kClsid},
      {"Orvo.CStExif\\CurVer", nullptr, "Orvo.CStExif.1"},
      {kClassKey, nullptr, "CStExif Class"},
      {kClassKey + "\\ProgID", nullptr, "Orvo.CStExif.1"},
      {kClassKey + "\\VersionIndependentProgID", nullptr, "Orvo.CStExif"},
      {kClassKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {kClassKey + "\\TypeLib", nullptr, kLibid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + (c.name ? std::string(" : ") + c.name : ""));
    EXPECT_EQ(StringValue(c.key, c.name), c.data);
  }
  const std::string server = StringValue(kClassKey + "\\InprocServer32", nullptr);
  EXPECT_TRUE(SamePath(server, orvotest::OrvoPath())) << server;
}

// The command is on every extension the viewer reads, whatever program owns it, and on nothing else.
TEST(Registered, TheCommandIsOnEveryPhotoExtensionAndNoOther) {
  for (std::string_view extension : kPhotoExtensions) {
    SCOPED_TRACE(std::string(extension));
    EXPECT_EQ(StringValue(HandlerKey(extension), nullptr), kClsid);
  }
  EXPECT_EQ(ExtensionsOfferingTheCommand(), PhotoExtensions());
  EXPECT_FALSE(KeyExists(kEarlierHandlerKey)) << "no program identifier carries it";
}

TEST(Registered, TypeLibrary) {
  const std::string version = std::string("TypeLib\\") + kLibid + "\\1.0";
  EXPECT_EQ(StringValue(version, nullptr), "orvo 1.0 ﾀｲﾌﾟ ﾗｲﾌﾞﾗﾘ");
  const std::string file = StringValue(version + (sizeof(void*) == 8 ? "\\0\\win64" : "\\0\\win32"), nullptr);
  EXPECT_TRUE(SamePath(file, orvotest::OrvoPath())) << file;

  ComPtr<ITypeLib> library;
  ASSERT_EQ(LoadRegTypeLib(kLibidOrvo, 1, 0, 0, library.Out()), S_OK);
  ComPtr<ITypeInfo> coclass;
  EXPECT_EQ(library->GetTypeInfoOfGuid(kClsidStExif, coclass.Out()), S_OK);
}

class Apartment {
 public:
  Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Apartment() { CoUninitialize(); }
};

TEST(Registered, CreatedThroughTheRegistry) {
  Apartment apartment;
  CLSID clsid = {};
  ASSERT_EQ(CLSIDFromProgID(L"Orvo.CStExif", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kClsidStExif));
  ASSERT_EQ(CLSIDFromProgID(L"Orvo.CStExif.1", &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kClsidStExif));

  ComPtr<IContextMenu> handler;
  ASSERT_EQ(
      CoCreateInstance(kClsidStExif, nullptr, CLSCTX_INPROC_SERVER, IID_IContextMenu, handler.OutVoid()),
      S_OK);
  HMENU menu = CreatePopupMenu();
  EXPECT_EQ(handler->QueryContextMenu(menu, 0, 7, 7, CMF_NORMAL), 1);
  char text[64] = {};
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "かむびすた起動");
  DestroyMenu(menu);
}

// Registering over an earlier version's registration, as an upgrade does, takes its handler under
// jpegfile away: the command is left only where this version puts it.
TEST(Registered, RegisteringAgainDropsAStrangersSubkeyAndTheEarlierHandler) {
  CreateKey(kClassKey + "\\Stranger");
  CreateKey(kEarlierHandlerKey, kClsid);
  // Other programs' handlers beside ours; unregistration must leave them (Unregistered checks).
  CreateKey(kOtherHandlerKey);
  CreateKey(kOtherExtensionHandlerKey);

  ASSERT_EQ(Orvo::Dll().RegisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(kClassKey + "\\Stranger"));
  EXPECT_EQ(StringValue(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_FALSE(KeyExists(kEarlierHandlerKey));
  EXPECT_TRUE(KeyExists(kOtherHandlerKey));
  EXPECT_TRUE(KeyExists(kOtherExtensionHandlerKey));
  EXPECT_EQ(ExtensionsOfferingTheCommand(), PhotoExtensions());
  // As an earlier version registered over this one would leave it: unregistration takes it away too
  // (Unregistered checks).
  CreateKey(kEarlierHandlerKey, kClsid);
}

// The keys made on the way to a handler go with it when nothing else is in them: this prefix had
// no SystemFileAssociations\<extension> of its own. Where another program's handler sits, they stay.
TEST(Unregistered, OursGoneTheSharedKeysKept) {
  std::vector<std::string> gone = {"Orvo.CStExif.1", "Orvo.CStExif", kClassKey, kEarlierHandlerKey,
                                   std::string("TypeLib\\") + kLibid + "\\1.0"};
  for (std::string_view extension : kPhotoExtensions) {
    gone.push_back(HandlerKey(extension));
    if (extension != ".jpeg") gone.push_back(std::string(kExtensionTypes) + "\\" + std::string(extension));
  }
  for (const std::string& key : gone) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(KeyExists(key));
  }
  for (const char* key : {"CLSID", kExtensionTypes, kOtherHandlerKey, kOtherExtensionHandlerKey}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(KeyExists(key));
  }
  EXPECT_EQ(ExtensionsOfferingTheCommand(), std::set<std::string>());

  Apartment apartment;
  ComPtr<IContextMenu> handler;
  EXPECT_EQ(
      CoCreateInstance(kClsidStExif, nullptr, CLSCTX_INPROC_SERVER, IID_IContextMenu, handler.OutVoid()),
      REGDB_E_CLASSNOTREG);
}

TEST(Unregistered, UnregisteringAgainSucceeds) {
  EXPECT_EQ(Orvo::Dll().UnregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_TRUE(KeyExists(kOtherExtensionHandlerKey));
}

// ---- the hand-off ----

// The viewer's main dialog as the hand-off looks for it, made in this thread so that the posted
// block stays in this process.
class ViewerWindow {
 public:
  ViewerWindow()
      : window_(CreateWindowExA(0, "#32770", kViewerCaption, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr)) {}
  ~ViewerWindow() { DestroyWindow(window_); }
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  HWND window_;
};

// The block of the one WM_DROPFILES waiting for window, or nullptr (nullptr: any of this thread's).
HGLOBAL TakeDrop(HWND window) {
  MSG message;
  if (!PeekMessageA(&message, window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) return nullptr;
  return reinterpret_cast<HGLOBAL>(message.wParam);
}

// A handler initialised with each data object in turn, as the shell would with one.
ComPtr<IContextMenu> HandlerForData(const std::vector<IDataObject*>& selections) {
  ComPtr<IShellExtInit> init;
  EXPECT_EQ(Orvo::Dll().Create(IID_IShellExtInit, init), S_OK);
  for (IDataObject* data : selections) {
    EXPECT_EQ(init->Initialize(nullptr, data, nullptr), S_OK);
  }
  ComPtr<IContextMenu> menu;
  EXPECT_EQ(init->QueryInterface(IID_IContextMenu, menu.OutVoid()), S_OK);
  return menu;
}

// The same with Explorer's UTF-16 selections.
ComPtr<IContextMenu> HandlerFor(const std::vector<std::vector<std::wstring>>& selections,
                                bool offersDrop = true) {
  std::vector<ComPtr<IDataObject>> data;
  std::vector<IDataObject*> offered;
  for (const std::vector<std::wstring>& selection : selections) {
    data.push_back(SelectionDataObject::Make(selection, offersDrop));
    offered.push_back(data.back().Get());
  }
  return HandlerForData(offered);
}

std::wstring Wide(const std::string& name) {
  std::wstring wide(name.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                                  static_cast<int>(wide.size())));
  return wide;
}

// Names the code page writes, in its bytes: the narrow form of a block.
std::vector<std::string> CodePageNames(const std::vector<std::wstring>& names) {
  std::vector<std::string> bytes;
  for (const std::wstring& name : names) {
    std::string converted(name.size() * 2, '\0');
    converted.resize(WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                                         converted.data(), static_cast<int>(converted.size()), nullptr,
                                         nullptr));
    bytes.push_back(std::move(converted));
  }
  return bytes;
}

// A selection offered in each of the block's two forms, with their labels.
struct BlockForm {
  const char* label;
  ComPtr<IDataObject> data;
};
std::vector<BlockForm> BothForms(const std::vector<std::wstring>& names) {
  std::vector<BlockForm> forms;
  forms.push_back({"UTF-16 block", SelectionDataObject::Make(names)});
  forms.push_back(
      {"code page block", SelectionDataObject::OfBlock(wintest::DropBytes(CodePageNames(names)))});
  return forms;
}

HRESULT ChooseCommand(IContextMenu* handler) {
  HMENU menu = CreatePopupMenu();
  handler->QueryContextMenu(menu, 0, 1, 1, CMF_NORMAL);
  DestroyMenu(menu);
  CMINVOKECOMMANDINFO invoke = {};
  invoke.cbSize = sizeof invoke;
  invoke.lpVerb = MAKEINTRESOURCEA(0);
  return handler->InvokeCommand(&invoke);
}

// The block exactly as the viewer reads it: header, names with their NULs, one more NUL, zeros to
// the end of a whole 4096-byte step; and the names again through DragQueryFileA (a few of a long
// list, as each call walks the list from its start).
void ExpectBlock(HGLOBAL block, const std::vector<std::string>& names) {
  std::string expected("\x14\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
  for (const std::string& name : names) expected += name + '\0';
  expected += '\0';
  const SIZE_T size = GlobalSize(block);
  EXPECT_EQ(size, (expected.size() + 4095) / 4096 * 4096);
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_NE(static_cast<const void*>(bytes), static_cast<const void*>(block)) << "a moveable block";
  const std::string content(bytes, size);
  GlobalUnlock(block);
  const std::string list = content.substr(0, expected.size());
  if (list != expected) {
    const std::size_t at = std::mismatch(list.begin(), list.end(), expected.begin()).first - list.begin();
    const std::size_t from = at < 40 ? 0 : at - 40;
    ADD_FAILURE() << "the block differs from byte " << at << " of " << expected.size() << ": \""
                  << list.substr(from, 80) << "\" where \"" << expected.substr(from, 80) << "\" was expected";
  }
  EXPECT_EQ(content.find_first_not_of('\0', expected.size()), std::string::npos) << "the rest is zero";

  // Wine's DragQueryFileA counts an empty list as one empty name; the bytes above say it all.
  if (names.empty()) return;
  const auto drop = static_cast<HDROP>(block);
  ASSERT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), names.size());
  const UINT count = static_cast<UINT>(names.size());
  for (UINT i = 0; i < count; ++i) {
    if (count > 10 && i > 2 && i != count / 2 && i != count - 1) continue;
    char name[MAX_PATH] = {};
    DragQueryFileA(drop, i, name, MAX_PATH);
    EXPECT_EQ(std::string(name), names[i]);
  }
}

const std::wstring kKorean = L"\uC0AC\uC9C4";  // 사진
const std::wstring kEmoji = L"\U0001F4F7";     // a camera

// The short path the system keeps for a file, in the code page (short names are ASCII under Wine).
std::string ShortPath(const std::wstring& path) {
  wchar_t shortPath[MAX_PATH] = {};
  GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
  char bytes[MAX_PATH * 2] = {};
  WideCharToMultiByte(CP_ACP, 0, shortPath, -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

class HandOff : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA("#32770", kViewerCaption), nullptr) << "a viewer is left over";
  }
  void TearDown() override {
    while (HGLOBAL left = TakeDrop(nullptr)) DragFinish(static_cast<HDROP>(left));
  }
};

// Both forms of the block hand over the same names, in the shell's order, each cut to 259 bytes of
// whole characters as a path buffer would cut it.
TEST_F(HandOff, BlockReachesTheViewerWindow) {
  const std::wstring longPath = L"C:\\" + std::wstring(293, L'x') + L".jpg";  // 300 characters
  const std::wstring fullPath = L"C:\\" + std::wstring(252, L'y') + L".jpg";  // 259, the most kept
  std::wstring longJapanese = L"C:\\a";
  for (int i = 0; i < 150; ++i) longJapanese += L'\u8868';  // 表: 304 bytes, the 259th a lead byte
  std::string cutJapanese = "C:\\a";
  for (int i = 0; i < 127; ++i) cutJapanese += "表";
  struct Case {
    const char* label;
    std::vector<std::wstring> selected;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"one name", {L"C:\\photos\\a.jpg"}, {"C:\\photos\\a.jpg"}},
      {"three names in the shell's order",
       {L"C:\\b.jpg", L"C:\\写真\\表.jpg", L"C:\\a.JPG"},
       {"C:\\b.jpg", "C:\\写真\\表.jpg", "C:\\a.JPG"}},
      {"a 259-byte path arrives whole", {fullPath}, {std::string(fullPath.begin(), fullPath.end())}},
      {"a 300-byte path arrives cut to 259",
       {longPath},
       {std::string(longPath.begin(), longPath.begin() + 259)}},
      {"a cut never splits a character", {longJapanese}, {cutJapanese}},
      {"each name of several is cut on its own",
       {longPath, L"C:\\c.jpg", longJapanese},
       {std::string(longPath.begin(), longPath.begin() + 259), "C:\\c.jpg", cutJapanese}},
  };
  ViewerWindow viewer;
  for (const Case& c : cases) {
    for (const BlockForm& form : BothForms(c.selected)) {
      SCOPED_TRACE(std::string(c.label) + ", " + form.label);
      ComPtr<IContextMenu> handler = HandlerForData({form.data.Get()});
      ASSERT_EQ(ChooseCommand(handler.Get()), S_OK);
      HGLOBAL block = TakeDrop(viewer.Get());
      ASSERT_NE(block, nullptr);
      ExpectBlock(block, c.names);
      DragFinish(static_cast<HDROP>(block));
      EXPECT_EQ(TakeDrop(nullptr), nullptr) << "one block a command";
    }
  }
}

// A selection as big as a camera's card, read in one pass: every name arrives, in order.
TEST_F(HandOff, TwentyThousandNames) {
  std::vector<std::wstring> selected;
  std::vector<std::string> names;
  char name[MAX_PATH];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(name, sizeof name, "C:\\写真\\2024年 夏\\DSC%05d.JPG", i);
    names.push_back(name);
  }
  for (const std::string& n : names) selected.push_back(Wide(n));
  ViewerWindow viewer;
  for (const BlockForm& form : BothForms(selected)) {
    SCOPED_TRACE(form.label);
    ComPtr<IContextMenu> handler = HandlerForData({form.data.Get()});
    ASSERT_EQ(ChooseCommand(handler.Get()), S_OK);
    HGLOBAL block = TakeDrop(viewer.Get());
    ASSERT_NE(block, nullptr);
    ExpectBlock(block, names);
    DragFinish(static_cast<HDROP>(block));
  }
}

// A block is read only as far as its memory goes: a name that the block's end cuts off is not handed
// over, since its true end is unknown; the names before it are.
TEST_F(HandOff, NameCutByTheBlocksEndIsLeftOut) {
  ViewerWindow viewer;
  for (const std::string& bytes : wintest::BlocksEndingInACutName()) {
    ComPtr<IContextMenu> handler = HandlerForData({SelectionDataObject::OfBlock(bytes).Get()});
    ASSERT_EQ(ChooseCommand(handler.Get()), S_OK);
    HGLOBAL block = TakeDrop(viewer.Get());
    ASSERT_NE(block, nullptr);
    ExpectBlock(block, {"C:\\a.jpg", "C:\\b.jpg"});
    DragFinish(static_cast<HDROP>(block));
  }
}

// With no name to hand over, the command does nothing at all: a block without names would empty the
// viewer's list, and Wine reads one as a single empty name.
TEST_F(HandOff, NoNamesNoBlock) {
  std::string pastItsEnd = wintest::DropBytes({"C:\\a.jpg"});
  pastItsEnd[0] = static_cast<char>(pastItsEnd.size());  // pFiles: the list would start after the block
  struct Case {
    const char* label;
    ComPtr<IDataObject> data;
  };
  const Case cases[] = {
      {"no CF_HDROP", SelectionDataObject::Make({L"C:\\a.jpg"}, false)},
      {"an empty selection", SelectionDataObject::Make({})},
      {"an empty code page list", SelectionDataObject::OfBlock(wintest::DropBytes({}))},
      {"only a name that cannot be handed over",
       SelectionDataObject::Make({TempFolderW() + kKorean + L" gone.jpg"})},
      {"a list that starts past the block", SelectionDataObject::OfBlock(pastItsEnd)},
      {"only a name the block's end cuts off",
       SelectionDataObject::OfBlock(wintest::DropBytes({"C:\\a.jpg"}).substr(0, 26))},
      {"a block shorter than its header", SelectionDataObject::OfBlock(std::string("\x14\0\0\0", 4))},
  };
  ViewerWindow viewer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ComPtr<IContextMenu> handler = HandlerForData({c.data.Get()});
    EXPECT_EQ(ChooseCommand(handler.Get()), S_OK);
    EXPECT_EQ(TakeDrop(nullptr), nullptr);
  }
}

// Names that code page 932 cannot write go as their short names, which open the same files; one
// without a short name (here: no file) is left out rather than sent as "??".
TEST_F(HandOff, NamesBeyondTheCodePageGoAsShortNames) {
  const TempFile korean(kKorean + L".jpg");
  const TempFile emoji(kEmoji + L" photo.jpg");
  const TempFile accented(L"caf\u00E9.jpg");
  ViewerWindow viewer;
  ComPtr<IContextMenu> handler =
      HandlerFor({{korean.Path(), L"C:\\\u5199\u771F.jpg", TempFolderW() + kEmoji + L" gone.jpg",
                   emoji.Path(), accented.Path()}});
  ASSERT_EQ(ChooseCommand(handler.Get()), S_OK);
  HGLOBAL block = TakeDrop(viewer.Get());
  ASSERT_NE(block, nullptr);
  const std::vector<std::string> names = {ShortPath(korean.Path()), "C:\\写真.jpg", ShortPath(emoji.Path()),
                                          ShortPath(accented.Path())};
  for (const std::string& name : names) EXPECT_EQ(name.find('?'), std::string::npos) << name;
  ExpectBlock(block, names);
  DragFinish(static_cast<HDROP>(block));
}

TEST_F(HandOff, SecondInitializeAppendsItsSelection) {
  ViewerWindow viewer;
  ComPtr<IContextMenu> handler = HandlerFor({{L"C:\\1.jpg", L"C:\\2.jpg"}, {L"D:\\3.jpg"}});
  ASSERT_EQ(ChooseCommand(handler.Get()), S_OK);
  HGLOBAL block = TakeDrop(viewer.Get());
  ASSERT_NE(block, nullptr);
  ExpectBlock(block, {"C:\\1.jpg", "C:\\2.jpg", "D:\\3.jpg"});
  DragFinish(static_cast<HDROP>(block));
}

std::string ProgramFiles() {
  char folder[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, folder);
  return folder;
}

// A program installed where the viewer belongs, removed again with everything it wrote.
class Installed : public wintest::ProgramCopy {
 public:
  Installed(const std::string& program, const char* mode)
      : ProgramCopy(ProgramFiles() + "\\Kamvista\\", "Kamvista.exe", orvotest::WinePath(program), mode) {}
};

using wintest::CloseProgram;

// Chooses the command for a selection (one photo unless told), which must succeed whatever the
// hand-off achieved; the seconds it took.
double SecondsToChoose(const std::vector<std::wstring>& selection = {L"C:\\a.jpg"}) {
  ComPtr<IContextMenu> handler = HandlerFor({selection});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ChooseCommand(handler.Get()), S_OK);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

constexpr double kBoundSeconds = kViewerStartTimeoutMs / 1000.0;

TEST_F(HandOff, StartsTheInstalledViewerAndFindsItsDialog) {
  Installed viewer(KAMVISTA_EXE, nullptr);
  ASSERT_TRUE(viewer.Copied());
  const double seconds = SecondsToChoose();
  std::cout << "viewer started and found in " << seconds << " s\n";
  EXPECT_LT(seconds, kBoundSeconds);
  HWND dialog = FindWindowA("#32770", kViewerCaption);
  ASSERT_NE(dialog, nullptr);
  DWORD processId = 0;
  GetWindowThreadProcessId(dialog, &processId);
  EXPECT_NE(processId, GetCurrentProcessId());
  EXPECT_EQ(TakeDrop(nullptr), nullptr) << "the block went to the viewer, not to this thread";
  CloseProgram(dialog);
}

TEST_F(HandOff, ViewerGetsOnlySlashH) {
  Installed fake(FAKE_VIEWER_EXE, "window");
  ASSERT_TRUE(fake.Copied());
  SecondsToChoose({L"C:\\a b\\\"quoted\" & more.jpg"});
  HWND dialog = FindWindowA("#32770", kViewerCaption);
  ASSERT_NE(dialog, nullptr);
  CloseProgram(dialog);
  EXPECT_EQ(fake.CommandLine(), " /h") << "no selected path reaches a command line";
}

// Nothing to hand over starts no viewer either.
TEST_F(HandOff, NoNamesStartNoViewer) {
  Installed fake(FAKE_VIEWER_EXE, "window");
  ASSERT_TRUE(fake.Copied());
  SecondsToChoose({});
  Sleep(500);
  EXPECT_EQ(FindWindowA("#32770", kViewerCaption), nullptr);
  EXPECT_EQ(fake.CommandLine(), "") << "the program never ran";
}

TEST_F(HandOff, NothingPostedWhenNoViewerIsInstalled) {
  ASSERT_EQ(GetFileAttributesA((ProgramFiles() + "\\Kamvista\\Kamvista.exe").c_str()),
            INVALID_FILE_ATTRIBUTES);
  const double seconds = SecondsToChoose();
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(TakeDrop(nullptr), nullptr);
}

TEST_F(HandOff, ViewerThatEndsAtOnceEndsTheWait) {
  Installed fake(FAKE_VIEWER_EXE, "exit");
  ASSERT_TRUE(fake.Copied());
  const double seconds = SecondsToChoose();
  EXPECT_LT(seconds, kBoundSeconds / 2);
  EXPECT_EQ(TakeDrop(nullptr), nullptr);
}

TEST_F(HandOff, WaitEndsAtTheBoundAndNothingIsPosted) {
  Installed fake(FAKE_VIEWER_EXE, "silent");
  ASSERT_TRUE(fake.Copied());
  const double seconds = SecondsToChoose();
  std::cout << "gave up after " << seconds << " s\n";
  EXPECT_GE(seconds, kBoundSeconds - 0.05);
  EXPECT_LT(seconds, kBoundSeconds + 2);
  EXPECT_EQ(TakeDrop(nullptr), nullptr);
  HWND silent = FindWindowA("#32770", "orvo fake viewer, silent");
  ASSERT_NE(silent, nullptr) << "the program was still running";
  CloseProgram(silent);
}

}  // namespace
