// Photos arriving at the main dialog: drops of one name, of several and of none, and paths handed
// over four bytes at a time with WM_PATHCHUNK. The dialog is modeless and the messages are real;
// the drop blocks are built in this process, as another process's block would not reach it.
#include <windows.h>
// commctrl.h and shellapi.h need windows.h first.
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fixture/camera_exif.h"
#include "fixture/exif_builder.h"
#include "fixture/jpeg_writer.h"
#include "framework/app.h"
#include "res/resource.h"
#include "tests/windows/container_photo.h"
#include "tests/windows/drop_block.h"
#include "tests/windows/modal_watch.h"
#include "tests/windows/viewer_fixture.h"
#include "tests/windows/win_test_support.h"
#include "ansi_path/ansi_path.h"
#include "viewer/app_settings.h"
#include "viewer/viewer_app.h"
#include "viewer/viewer_dlg.h"
#include "viewer/viewer_messages.h"

namespace {

using wintest::SystemUpper;
using wintest::TempFolder;
using wintest::WindowText;

constexpr char kNothingToShow[] = "フォルダにJPGファイルが無いか、写真ファイル以外を指定されました。";

using wintest::DropBlock;
using wintest::ModalWatch;
using wintest::SeenBox;
using wintest::WideDropBlock;
using wintest::WriteContainerPhoto;

// Message boxes are answered with OK, as a user would.
std::vector<SeenBox> WatchBoxes(const std::function<void()>& action) {
  return ModalWatch::Run(action, {}, ModalWatch::PressOk);
}

void WriteText(const std::string& path) { fixture::WriteFile(path, fixture::Bytes{'x', '\n'}); }

// Everything below the temporary folder this suite made; removed again after each test.
class IntakeTest : public wintest::ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    // Ends with 表 (95 5C): a folder whose last byte is 0x5C, which is no backslash.
    m_root = TempFolder() + "kv intake 表";
    Remove(m_root);
    ASSERT_TRUE(CreateDirectoryA(m_root.c_str(), nullptr)) << m_root;
    Open();
  }
  void TearDown() override {
    ViewerDialogTest::TearDown();
    Remove(m_root);
  }
  // In UTF-16, so that names the code page cannot write go as well.
  static void Remove(const std::string& path) { RemoveTree(ansi_path::Widen(path)); }
  static void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring inner = path + L"\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(inner);
        } else {
          DeleteFileW(inner.c_str());
        }
      } while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
  }
  std::string Folder(const std::string& name) {
    const std::string path = m_root + "\\" + name;
    EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
    return path;
  }
  std::vector<SeenBox> Drop(const std::vector<std::string>& names) { return DropHandle(DropBlock(names)); }
  std::vector<SeenBox> DropHandle(HDROP block) {
    auto seen = WatchBoxes([&] {
      EXPECT_EQ(SendMessageA(m_dialog.m_window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0), 0);
    });
    Pump();
    return seen;
  }
  LRESULT Chunk(WPARAM slot, LPARAM bytes) {
    return SendMessageA(m_dialog.m_window, WM_PATHCHUNK, slot, bytes);
  }
  // A sender's whole sequence for one path: clear, four bytes a slot from slot 0, commit.
  std::vector<SeenBox> SendPath(const std::string& path) {
    std::vector<SeenBox> seen;
    seen = WatchBoxes([&] {
      EXPECT_EQ(Chunk(static_cast<WPARAM>(-2), 0), 0);
      for (std::size_t at = 0; at < path.size(); at += 4) {
        std::uint32_t bytes = 0;
        for (std::size_t i = 0; i < 4 && at + i < path.size(); ++i) {
          bytes |= static_cast<std::uint32_t>(static_cast<unsigned char>(path[at + i])) << (8 * i);
        }
        EXPECT_EQ(Chunk(at / 4, static_cast<LPARAM>(bytes)), 0);
      }
      EXPECT_EQ(Chunk(static_cast<WPARAM>(-1), 0), 0);
    });
    Pump();
    return seen;
  }
  std::string Counter() const { return WindowText(Item(IDC_COUNTER)); }
  void ExpectButtons(bool next, bool enlarge) {
    EXPECT_EQ(IsWindowEnabled(Item(IDC_NEXT)) != FALSE, next);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_PREV)) != FALSE, next);
    EXPECT_EQ(IsWindowEnabled(Item(IDC_ENLARGE)) != FALSE, enlarge);
  }
  void ExpectTheIntakeBox(const std::vector<SeenBox>& seen) {
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, m_app.m_appName);
    EXPECT_NE(std::find(seen[0].texts.begin(), seen[0].texts.end(), kNothingToShow), seen[0].texts.end());
    EXPECT_EQ(seen[0].owner, m_dialog.m_window);
    EXPECT_EQ(seen[0].buttons, std::vector<int>{IDOK}) << "OK only";
  }
  // Some earlier state that every intake must replace.
  void Preload() {
    m_dialog.m_files = {"stale 1", "stale 2", "stale 3"};
    m_dialog.m_current = 2;
    m_dialog.UpdateNavButtons(3);
  }

  std::string m_root;
};

// A name that holds JPG in any case, or ends in a photo extension in any case, is a photo, and is
// read as its container says.
TEST_F(IntakeTest, OnePhotoNameIsTheOnlyPhotoAsDropped) {
  struct Case {
    std::string name;
    bool exists;
  };
  // カ is 83 4A: its trail byte is a J, but the name still holds JPG at a character boundary. 表 ends
  // in 0x5C, right before the dot.
  const Case cases[] = {{"IMG_0001.JPG", true}, {"img_0001.jpg", true},  {"表jpg写真.bin", true},
                        {"カJPG.dat", true},    {"IMG_0002.jpeg", true}, {"P1.JPE", true},
                        {"表.Jfif", true},      {"stereo.MPO", true},    {"IMG_0003.HEIC", true},
                        {"表.dng", true},       {"Screenshot.Png", true}, {"missing.Jpg", false},
                        {"missing.jpeg", false}, {"missing.heic", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_root + "\\" + c.name;
    if (c.exists) WriteContainerPhoto(path);
    Preload();
    const auto seen = Drop({path});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{path});
    EXPECT_EQ(m_dialog.m_current, 0);
    EXPECT_EQ(m_dialog.m_path, path) << "the display cycle ran on the name as received";
    EXPECT_EQ(Counter(), "1/1 枚");
    EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get() != nullptr, c.exists);
    if (c.exists) ExpectTableOf(path);
    ExpectButtons(false, true);
  }
}

// A folder is a folder whatever its name holds, dropped or sent.
TEST_F(IntakeTest, AFolderWithJpgInItsNameIsScanned) {
  for (const char* name : {"Holiday JPG Photos", "holiday jpg photos 表", "表.jpg", "jpg"}) {
    SCOPED_TRACE(name);
    const std::string folder = Folder(name);
    WriteContainerPhoto(folder + "\\a.jpg");
    WriteContainerPhoto(folder + "\\b.jpg");
    const std::vector<std::string> expected = {SystemUpper(folder) + "\\a.jpg",
                                               SystemUpper(folder) + "\\b.jpg"};
    Preload();
    EXPECT_TRUE(Drop({folder}).empty());
    EXPECT_EQ(m_dialog.m_files, expected);
    EXPECT_EQ(m_dialog.m_current, 0);
    EXPECT_EQ(Counter(), "1/2 枚");
    EXPECT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
    ExpectButtons(true, true);

    Preload();
    EXPECT_TRUE(SendPath(folder).empty());
    EXPECT_EQ(m_dialog.m_files, expected);
  }
}

// The scan by its rules: files whose names hold jpg, JPG, gif, GIF, mpg or MPG in exact case, or end
// in a photo extension in any case; no sub-folder, whatever its name.
TEST_F(IntakeTest, AFolderGivesItsPhotoNamesInEnumerationOrderUnderTheUpperCasedPath) {
  const std::string folder = Folder("scan 表 folder");
  struct Entry {
    std::string name;
    bool directory;
    bool taken;
  };
  const Entry entries[] = {
      {"a.jpg", false, true},
      {"b.JPG", false, true},
      {"c.Jpg", false, true},
      {"d.gif", false, true},
      {"e.mpg", false, true},
      {"f.txt", false, false},
      {"jpgnotes.txt", false, true},
      {"jpg", true, false},
      {"表jpg.txt", false, true},
      {"ニpg.txt", false, false},
      {"カPG.txt", false, false},
      {"x.GIF", false, true},
      {"clip.MPG.bak", false, true},
      {"Gif", true, false},
      {"y.Gif", false, false},
      // By the extension, in any case; 表 ends in 0x5C right before the dot.
      {"g.jpeg", false, true},
      {"h.JPE", false, true},
      {"i.JfIf", false, true},
      {"j.mpo", false, true},
      {"表.JPEG", false, true},
      {"sub.jpeg", true, false},
      {"jpeg notes.txt", false, false},
      {"k.jpeg.txt", false, false},
      {"l.HEIC", false, true},
      {"m.dng", false, true},
      {"n.Png", false, true},
      {"o.png.txt", false, false},
  };
  std::set<std::string> taken;
  for (const Entry& e : entries) {
    const std::string path = folder + "\\" + e.name;
    if (e.directory) {
      ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
      WriteText(path + "\\inner.jpg");
    } else {
      WriteText(path);
    }
    if (e.taken) taken.insert(e.name);
  }
  // The file system's own order, for the taken names only.
  std::vector<std::string> order;
  WIN32_FIND_DATAA entry;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    if (taken.count(entry.cFileName)) order.push_back(entry.cFileName);
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  ASSERT_EQ(order.size(), taken.size());

  const std::string upper = SystemUpper(folder);
  ASSERT_NE(upper, folder);
  std::vector<std::string> expected;
  for (const std::string& name : order) expected.push_back(upper + "\\" + name);

  Preload();
  EXPECT_TRUE(Drop({folder}).empty());
  EXPECT_EQ(m_dialog.m_files, expected);
  EXPECT_EQ(m_dialog.m_current, 0);
  EXPECT_EQ(m_dialog.m_path, expected[0]);
  EXPECT_EQ(Counter(), "1/" + std::to_string(expected.size()) + " 枚");
  ExpectButtons(true, true);

  // The same folder handed over by WM_PATHCHUNK takes the same road.
  Preload();
  EXPECT_TRUE(SendPath(folder).empty());
  EXPECT_EQ(m_dialog.m_files, expected);
}

// A JPG that is really the trail byte of a character, or that only a byte-wise upper-casing would
// make, leaves the path a folder.
TEST_F(IntakeTest, JpgInsideADoubleByteCharacterDoesNotMakeAPhoto) {
  // カ is 83 4A (a J trail byte); ニ is 83 6A (a j trail byte, which must not become J).
  for (const char* name : {"カPG", "ニpg", "表ニpg", "ｊｐｇ 全角"}) {
    SCOPED_TRACE(name);
    const std::string folder = Folder(name);
    WriteText(folder + "\\one.gif");
    Preload();
    EXPECT_TRUE(Drop({folder}).empty());
    EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{SystemUpper(folder) + "\\one.gif"});
    ExpectButtons(false, true);
  }
}

// A folder of photos named by their extension alone, in every container the reader takes: each is
// listed and shown with its table, by a drop and by WM_PATHCHUNK, and its preview is its own
// thumbnail or, without one, none.
TEST_F(IntakeTest, AFolderOfPhotosInEveryContainerShowsTheirTables) {
  const std::string folder = Folder("camera 表");
  struct Entry {
    std::string name;
    bool thumbnail;
  };
  const Entry entries[] = {{"DSC0001.jpeg", true}, {"DSC0002.JPE", true},   {"IMG_0003.HEIC", false},
                           {"DSC0004.dng", true},  {"表 0005.png", false}, {"IMG_0006.heic", true}};
  const std::string upper = SystemUpper(folder);
  std::set<std::string> photos;
  std::set<std::string> withThumbnail;
  for (const Entry& e : entries) {
    WriteContainerPhoto(folder + "\\" + e.name, e.thumbnail ? 64 : 0);
    photos.insert(upper + "\\" + e.name);
    if (e.thumbnail) withThumbnail.insert(upper + "\\" + e.name);
  }
  const std::string count = std::to_string(std::size(entries));
  for (const bool sent : {false, true}) {
    SCOPED_TRACE(sent ? "sent" : "dropped");
    Preload();
    EXPECT_TRUE((sent ? SendPath(folder) : Drop({folder})).empty());
    ASSERT_EQ(std::set<std::string>(m_dialog.m_files.begin(), m_dialog.m_files.end()), photos);
    ExpectButtons(true, true);
    for (std::size_t at = 0; at < m_dialog.m_files.size(); ++at) {
      const std::string& path = m_dialog.m_files[at];
      SCOPED_TRACE(path);
      if (at > 0) {
        SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
        Pump();
      }
      EXPECT_EQ(Counter(), std::to_string(at + 1) + "/" + count + " 枚");
      EXPECT_EQ(m_dialog.m_path, path);
      EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get() != nullptr, withThumbnail.count(path) == 1);
      ExpectTableOf(path);
    }
  }
}

// Called directly: the folder is used exactly as given, and out changes only when listing starts.
TEST_F(IntakeTest, ScanFolderReplacesOutOnlyWhenTheFolderCanBeListed) {
  const std::string full = Folder("full");
  for (const char* name : {"p.jpg", "q.txt"}) WriteText(full + "\\" + name);
  const std::string empty = Folder("empty");
  const std::string file = m_root + "\\file.jpg";
  WriteText(file);
  struct Case {
    std::string folder;
    std::vector<std::string> expected;  // out afterwards, starting from {"kept"}
  };
  const Case cases[] = {
      {full, {full + "\\p.jpg"}},
      {SystemUpper(full), {SystemUpper(full) + "\\p.jpg"}},
      {empty, {}},
      {m_root + "\\not there", {"kept"}},
      {file, {"kept"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    std::vector<std::string> out = {"kept"};
    CAppSettings settings;
    settings.ScanFolder(c.folder, out);
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(IntakeTest, SeveralNamesAreTakenInDropOrderUntested) {
  const std::string folder = Folder("several");
  WriteText(folder + "\\f.txt");
  const std::vector<std::vector<std::string>> cases = {
      {folder + "\\f.txt", folder, m_root + "\\nothing here.jpeg"},
      {m_root + "\\b.jpg", m_root + "\\a.jpg"},
      {"x", "y", "z", "w"},
  };
  for (const auto& names : cases) {
    SCOPED_TRACE(names.size());
    Preload();
    m_dialog.m_path = "before";
    EXPECT_TRUE(Drop(names).empty());
    EXPECT_EQ(m_dialog.m_files, names);
    EXPECT_EQ(m_dialog.m_current, 0);
    EXPECT_EQ(m_dialog.m_path, names[0]) << "the first one is shown";
    EXPECT_EQ(Counter(), "1/" + std::to_string(names.size()) + " 枚");
    ExpectButtons(true, true);
  }
}

// Explorer's own drops carry UTF-16 names; the viewer reads them as code page 932 all the same.
TEST_F(IntakeTest, AShellBlockWithWideNamesArrivesInTheCodePage) {
  const std::string photo = m_root + "\\運動会 表.jpg";
  WriteContainerPhoto(photo);
  Preload();
  EXPECT_TRUE(DropHandle(WideDropBlock({photo})).empty());
  EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{photo});
  EXPECT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr) << "read and shown";

  const std::string second = m_root + "\\二枚目.jpg";
  WriteContainerPhoto(second);
  EXPECT_TRUE(DropHandle(WideDropBlock({photo, second})).empty());
  EXPECT_EQ(m_dialog.m_files, (std::vector<std::string>{photo, second}));
}

// Names that code page 932 cannot write, written by the wide functions and read back through them.
const std::wstring kKorean = L"\uC0AC\uC9C4";             // 사진
const std::wstring kEmoji = L"\U0001F4F7";                // a camera, beyond the basic plane too
const std::wstring kSimplifiedChinese = L"\u8FD9\u91CC";  // 这里: 这 is not in code page 932
const std::wstring kAccented = L"caf\u00E9";              // the system's own conversion says "cafe"

std::wstring Wide(const std::string& cp932) { return ansi_path::Widen(cp932); }

// The long name of the file a code page path opens, or "" when it opens none.
std::wstring FileNameOpenedBy(const std::string& path) {
  if (path.find('?') != std::string::npos) return L"";
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return L"";
  WIN32_FIND_DATAW entry;
  const HANDLE found = FindFirstFileW(Wide(path).c_str(), &entry);
  if (found == INVALID_HANDLE_VALUE) return L"";
  FindClose(found);
  return entry.cFileName;
}

// Explorer hands such names over whole, in UTF-16. The viewer takes each by its short name, which
// opens the same photo; one that has none cannot be opened and is left out.
TEST_F(IntakeTest, NamesBeyondTheCodePageArriveByTheirShortNames) {
  const std::wstring root = Wide(m_root) + L"\\";
  for (const std::wstring& name :
       {kKorean + L".jpg", kEmoji + L" photo.jpg", kSimplifiedChinese + L".JPG", kAccented + L".jpg"}) {
    SCOPED_TRACE(ansi_path::Marked(name));
    const std::string written = m_root + "\\written.jpg";
    WriteContainerPhoto(written);
    ASSERT_TRUE(MoveFileW(Wide(written).c_str(), (root + name).c_str()));

    Preload();
    EXPECT_TRUE(DropHandle(WideDropBlock(std::vector<std::wstring>{root + name})).empty());
    ASSERT_EQ(m_dialog.m_files.size(), 1u);
    EXPECT_EQ(FileNameOpenedBy(m_dialog.m_files[0]), name) << m_dialog.m_files[0];
    EXPECT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr) << "read and shown";
    EXPECT_EQ(Counter(), "1/1 枚");
    ExpectButtons(false, true);
  }

  // Among several names, the one that cannot be opened (no file, so no short name) is left out.
  const std::string japanese = m_root + "\\写真.jpg";
  WriteContainerPhoto(japanese);
  Preload();
  const std::vector<std::wstring> several = {root + kKorean + L".jpg", root + kEmoji + L" gone.jpg",
                                             Wide(japanese)};
  EXPECT_TRUE(DropHandle(WideDropBlock(several)).empty());
  ASSERT_EQ(m_dialog.m_files.size(), 2u);
  EXPECT_EQ(FileNameOpenedBy(m_dialog.m_files[0]), kKorean + L".jpg");
  EXPECT_EQ(m_dialog.m_files[1], japanese) << "a name the code page writes stays as it is";
  EXPECT_EQ(Counter(), "1/2 枚");
  ExpectButtons(true, true);

  // Alone, it finds nothing, and says so as for any path without a photo.
  Preload();
  ExpectTheIntakeBox(DropHandle(WideDropBlock(std::vector<std::wstring>{root + kEmoji + L" gone.jpg"})));
  EXPECT_TRUE(m_dialog.m_files.empty());
  ExpectButtons(false, false);
}

// The folder scan lists names in UTF-16 too: the photo filter reads the real name, and the path is
// the short name where the code page cannot write the name. A folder named so is scanned under its
// own short name.
TEST_F(IntakeTest, AFolderScanTakesShortNamesForNamesBeyondTheCodePage) {
  const std::wstring folder = Wide(m_root) + L"\\" + kKorean + L" " + kEmoji;
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  struct Entry {
    std::wstring name;
    bool taken;
  };
  const Entry entries[] = {
      {kKorean + L".jpg", true},
      {kEmoji + L".jpg", true},
      {kSimplifiedChinese + L".JPG", true},
      {kAccented + L".gif", true},
      {L"plain.jpg", true},
      {kKorean + L"2.Jpg", true},   // by its extension in another case
      {kKorean + L"3.jpeg", true},  // its short name ends in .JPE
      {kKorean + L".txt", false},
  };
  for (const Entry& e : entries) {
    const std::string written = m_root + "\\written.jpg";
    WriteText(written);
    ASSERT_TRUE(MoveFileW(Wide(written).c_str(), (folder + L"\\" + e.name).c_str()));
  }
  // The file system's own order, for the taken names.
  std::vector<std::wstring> order;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  do {
    for (const Entry& e : entries) {
      if (e.taken && e.name == entry.cFileName) order.push_back(e.name);
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  ASSERT_EQ(order.size(), 7u);

  Preload();
  EXPECT_TRUE(DropHandle(WideDropBlock(std::vector<std::wstring>{folder})).empty());
  // The folder's own short path, upper-cased as every dropped folder is.
  wchar_t shortFolder[MAX_PATH] = {};
  ASSERT_GT(GetShortPathNameW(folder.c_str(), shortFolder, MAX_PATH), 0u);
  const std::string prefix = SystemUpper(*ansi_path::Exact(shortFolder)) + "\\";
  ASSERT_EQ(m_dialog.m_files.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(m_dialog.m_files[i]);
    EXPECT_EQ(FileNameOpenedBy(m_dialog.m_files[i]), order[i]);
    EXPECT_EQ(m_dialog.m_files[i].substr(0, prefix.size()), prefix);
  }
  EXPECT_EQ(Counter(), "1/7 枚");
  ExpectButtons(true, true);
}

// Names are read into a platform path buffer: a longer one arrives cut to 259 bytes and is used in
// that form, as a photo when the cut name still holds JPG, otherwise as a folder.
TEST_F(IntakeTest, NamesLongerThanAPathBufferArriveCut) {
  const std::string photoLike = "C:\\JPG " + std::string(300, 'p') + ".txt";
  Preload();
  EXPECT_TRUE(Drop({photoLike}).empty());
  ASSERT_EQ(m_dialog.m_files.size(), 1u);
  EXPECT_EQ(m_dialog.m_files[0], photoLike.substr(0, 259));

  // Cut before its ".jpg", the name no longer makes a photo: a folder that cannot be listed.
  const std::string cutBeforeJpg = "C:\\" + std::string(300, 'q') + ".jpg";
  Preload();
  ExpectTheIntakeBox(Drop({cutBeforeJpg}));
  EXPECT_TRUE(m_dialog.m_files.empty());

  // Among several names each is cut on its own.
  Preload();
  EXPECT_TRUE(Drop({photoLike, "C:\\short.jpg"}).empty());
  EXPECT_EQ(m_dialog.m_files, (std::vector<std::string>{photoLike.substr(0, 259), "C:\\short.jpg"}));
}

TEST_F(IntakeTest, AnEmptyDropBlockEmptiesTheListAndKeepsTheScreen) {
  const std::string photo = m_root + "\\shown.jpg";
  WriteContainerPhoto(photo);
  ASSERT_TRUE(Drop({photo}).empty());
  const HBITMAP preview = m_dialog.m_picture.m_bitmap.Get();
  ASSERT_NE(preview, nullptr);
  // Two blocks without names: the shell's empty list, and a block with no memory behind it. (Wine's
  // DragQueryFileA counts the empty list's terminating name as one name; the dialog reads the block
  // itself, as Windows counts it: none.)
  using Make = HDROP (*)();
  const Make blocks[] = {[] { return DropBlock({}); },
                         [] { return static_cast<HDROP>(GlobalAlloc(GMEM_MOVEABLE, 0)); }};
  for (Make make : blocks) {
    m_dialog.m_files = {photo, photo};
    m_dialog.UpdateNavButtons(2);
    const HDROP block = make();
    const auto seen = WatchBoxes([&] {
      EXPECT_EQ(SendMessageA(m_dialog.m_window, WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0), 0);
    });
    Pump();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(m_dialog.m_files.empty());
    EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get(), preview);
    EXPECT_EQ(Counter(), "1/1 枚");
    ExpectButtons(false, false);
  }
}

// A drop of thousands of photos arrives whole and in order, in either form of block, each name cut on
// its own; read in one pass, it takes no longer than the block is long.
TEST_F(IntakeTest, ManyNamesArriveWholeAndInOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 20000; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "C:\\写真\\2024年 夏\\DSC%05d.JPG", i);
    names.push_back(name);
  }
  const std::string cut = "C:\\" + std::string(300, 'p') + ".jpg";
  names[7] = cut;
  std::vector<std::string> expected = names;
  expected[7] = cut.substr(0, 259);
  using Make = HDROP (*)(const std::vector<std::string>&);
  for (Make make : {Make{[](const std::vector<std::string>& n) { return DropBlock(n); }},
                    Make{[](const std::vector<std::string>& n) { return WideDropBlock(n); }}}) {
    Preload();
    EXPECT_TRUE(DropHandle(make(names)).empty());
    EXPECT_TRUE(m_dialog.m_files == expected) << m_dialog.m_files.size() << " names";
    EXPECT_EQ(Counter(), "1/20000 枚");
    ExpectButtons(true, true);
  }
}

// Only the block's own memory is read: a name that its end cuts off is not taken, as its real end is
// nowhere, and the names before it are. Alone, such a name makes an empty drop, not a single path.
TEST_F(IntakeTest, ANameTheBlocksEndCutsOffIsNotTaken) {
  for (const std::string& bytes : wintest::BlocksEndingInACutName()) {
    Preload();
    EXPECT_TRUE(DropHandle(static_cast<HDROP>(wintest::GlobalCopy(bytes))).empty());
    EXPECT_EQ(m_dialog.m_files, (std::vector<std::string>{"C:\\a.jpg", "C:\\b.jpg"}));
    EXPECT_EQ(Counter(), "1/2 枚");
  }
  Preload();
  const std::string onlyCut = wintest::DropBytes({"C:\\a.jpg"}).substr(0, 26);
  EXPECT_TRUE(DropHandle(static_cast<HDROP>(wintest::GlobalCopy(onlyCut))).empty()) << "no box";
  EXPECT_TRUE(m_dialog.m_files.empty());
  ExpectButtons(false, false);
}

TEST_F(IntakeTest, NothingToTakeShowsTheBoxAndKeepsThePreviousPhoto) {
  const std::string photo = m_root + "\\shown.jpg";
  WriteContainerPhoto(photo);
  const std::string plain = Folder("plain");
  WriteText(plain + "\\f.txt");
  WriteText(plain + "\\jpeg notes.txt");
  WriteText(plain + "\\c.jpeg.txt");
  // A photo whose name neither holds JPG nor ends in a photo extension.
  const std::string renamed = m_root + "\\photo.jpeg.bak";
  WriteContainerPhoto(renamed);
  const std::string empty = Folder("empty");
  const std::string cases[] = {plain, renamed, empty, m_root + "\\not there", m_root + "\\photo.jpeg\\x"};
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(Drop({photo}).empty());
    const HBITMAP preview = m_dialog.m_picture.m_bitmap.Get();
    ASSERT_NE(preview, nullptr);
    ExpectButtons(false, true);
    ExpectTheIntakeBox(Drop({path}));
    EXPECT_TRUE(m_dialog.m_files.empty());
    EXPECT_EQ(m_dialog.m_picture.m_bitmap.Get(), preview);
    EXPECT_EQ(m_dialog.m_path, photo) << "the photo on display";
    EXPECT_EQ(Counter(), "1/1 枚");
    ExpectButtons(false, false);
    // With nothing in the list the steps do nothing.
    SendMessageA(m_dialog.m_window, WM_COMMAND, MAKEWPARAM(IDC_NEXT, BN_CLICKED), 0);
    EXPECT_EQ(m_dialog.m_path, photo);

    // The same path by WM_PATHCHUNK gives the same box.
    ASSERT_TRUE(Drop({photo}).empty());
    ExpectTheIntakeBox(SendPath(path));
    EXPECT_TRUE(m_dialog.m_files.empty());
    ExpectButtons(false, false);
  }
}

TEST_F(IntakeTest, PathChunksFillSlotsLeastSignificantByteFirst) {
  // The example's bytes: C : \ a in slot 0, . j p g in slot 1.
  EXPECT_EQ(Chunk(static_cast<WPARAM>(-2), 0), 0);
  EXPECT_EQ(Chunk(0, 'C' | (':' << 8) | ('\\' << 16) | ('a' << 24)), 0);
  EXPECT_EQ(Chunk(1, '.' | ('j' << 8) | ('p' << 16) | ('g' << 24)), 0);
  EXPECT_EQ(std::string(m_dialog.m_pathBuf), "C:\\a.jpg");
  for (std::size_t i = 8; i < sizeof m_dialog.m_pathBuf; ++i) ASSERT_EQ(m_dialog.m_pathBuf[i], 0) << i;
  Preload();
  EXPECT_EQ(Chunk(static_cast<WPARAM>(-1), 0), 0);
  EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{"C:\\a.jpg"});
  ExpectButtons(false, true);

  struct Case {
    int slot;
    std::uint32_t bytes;
    const char* expected;  // the first eight bytes afterwards
  };
  const Case cases[] = {
      {0, 0x64636261u, "abcd.jpg"},
      {1, 0x68676665u, "abcdefgh"},
      {0, 0x00000058u, "X\0\0\0efgh"},
      {0, 0x5C95FF80u,
       "\x80\xFF\x95\x5C"
       "efgh"},
      {1, 0x00u, "\x80\xFF\x95\x5C\0\0\0\0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(Chunk(c.slot, static_cast<LPARAM>(c.bytes)), 0);
    EXPECT_EQ(std::string(m_dialog.m_pathBuf, 8), std::string(c.expected, 8));
  }
  EXPECT_EQ(Chunk(static_cast<WPARAM>(-2), 0), 0);
  for (char byte : m_dialog.m_pathBuf) ASSERT_EQ(byte, 0);
}

TEST_F(IntakeTest, ARealPathByChunksIsShownAndTheBufferOutlivesTheCommit) {
  const std::string names[] = {"c.jpg",  "表 photo.JPG", std::string(200, 'p') + ".jpg", "d.jpeg",
                               "表.JPE", "表 phone.HEIC", "raw 表.DNG",                   "screen.png"};
  for (const std::string& name : names) {
    const std::string path = m_root + "\\" + name;
    SCOPED_TRACE(path.size());
    WriteContainerPhoto(path);
    Preload();
    EXPECT_TRUE(SendPath(path).empty());
    EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{path});
    EXPECT_EQ(m_dialog.m_current, 0);
    EXPECT_EQ(m_dialog.m_path, path);
    EXPECT_NE(m_dialog.m_picture.m_bitmap.Get(), nullptr);
    ExpectTableOf(path);
    EXPECT_EQ(Counter(), "1/1 枚");
    ExpectButtons(false, true);

    // A second commit without a clear takes the same path again, with the list emptied first.
    m_dialog.m_files = {"a", "b"};
    EXPECT_EQ(Chunk(static_cast<WPARAM>(-1), 0), 0);
    EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{path});
  }
}

TEST_F(IntakeTest, SlotsOutsideTheBufferAndOtherNegativesChangeNothing) {
  ASSERT_TRUE(SendPath(m_root + "\\z.jpg").empty());
  const std::vector<std::string> files = m_dialog.m_files;
  char before[sizeof m_dialog.m_pathBuf];
  std::memcpy(before, m_dialog.m_pathBuf, sizeof before);
  const WPARAM slots[] = {66,
                          67,
                          100,
                          0x7FFFFFFF,
                          static_cast<WPARAM>(-3),
                          static_cast<WPARAM>(-66),
                          static_cast<WPARAM>(INT32_MIN),
                          static_cast<WPARAM>(0x80000000u)};
  for (WPARAM slot : slots) {
    SCOPED_TRACE(static_cast<long long>(slot));
    m_dialog.m_current = 0;
    EXPECT_EQ(Chunk(slot, 0x41414141), 0);
    EXPECT_EQ(std::memcmp(m_dialog.m_pathBuf, before, sizeof before), 0);
    EXPECT_EQ(m_dialog.m_current, 0) << "nothing written past the buffer";
    EXPECT_EQ(m_dialog.m_files, files);
  }
  // The last slot is inside: bytes 260 to 263.
  EXPECT_EQ(Chunk(65, 0x44434241), 0);
  EXPECT_EQ(std::string(m_dialog.m_pathBuf + 260, 4), "ABCD");
}

// Senders of 32-bit values: -1 and -2 may arrive as 0xFFFFFFFF and 0xFFFFFFFE in a wider WPARAM.
TEST_F(IntakeTest, ThirtyTwoBitCommitAndClearAreTheSame) {
  const std::string path = m_root + "\\w.jpg";
  ASSERT_TRUE(SendPath(path).empty());
  m_dialog.m_files.clear();
  EXPECT_EQ(Chunk(static_cast<WPARAM>(0xFFFFFFFFu), 0), 0);
  EXPECT_EQ(m_dialog.m_files, std::vector<std::string>{path});
  EXPECT_EQ(Chunk(static_cast<WPARAM>(0xFFFFFFFEu), 0), 0);
  for (char byte : m_dialog.m_pathBuf) ASSERT_EQ(byte, 0);
}

// Without a NUL the whole buffer is the path: 264 bytes, not one more from what follows it.
TEST_F(IntakeTest, ACommitWithoutANulTakesTheWholeBuffer) {
  struct Case {
    std::uint32_t bytes;
    bool photo;
  };
  const Case cases[] = {{0x2E47504Au /* "JPG." */, true}, {0x6770206Au /* "j pg" */, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Chunk(static_cast<WPARAM>(-2), 0), 0);
    for (int slot = 0; slot < 66; ++slot) EXPECT_EQ(Chunk(slot, static_cast<LPARAM>(c.bytes)), 0);
    std::string filled;
    for (int slot = 0; slot < 66; ++slot) {
      for (int i = 0; i < 4; ++i) filled.push_back(static_cast<char>((c.bytes >> (8 * i)) & 0xFF));
    }
    Preload();
    const std::string shown = m_dialog.m_path;
    m_dialog.m_current = 0x01010101;
    const auto seen = WatchBoxes([&] { EXPECT_EQ(Chunk(static_cast<WPARAM>(-1), 0), 0); });
    Pump();
    if (c.photo) {
      EXPECT_TRUE(seen.empty());
      ASSERT_EQ(m_dialog.m_files.size(), 1u);
      EXPECT_EQ(m_dialog.m_files[0].size(), 264u);
      EXPECT_EQ(m_dialog.m_files[0], filled);
    } else {
      // No photo and no such folder: the box, and the photo on display stays.
      ExpectTheIntakeBox(seen);
      EXPECT_TRUE(m_dialog.m_files.empty());
      EXPECT_EQ(m_dialog.m_path, shown);
    }
  }
}

}  // namespace
