// UTF-16 names turned into code page 932 paths, against the system's own conversions and real files
// in the temporary folder: a name the code page writes stays itself, one it cannot write goes by its
// short name when the volume gave one, and never by a "?" or a look-alike.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/windows/drop_block.h"
#include "tests/windows/win_test_support.h"
#include "ansi_path/ansi_path.h"

namespace {

using wintest::TempFile;
using wintest::TempFolderW;

std::optional<std::string> Some(const std::string& text) { return text; }

// What the system's plain conversion makes of text: what an ANSI function would have handed over.
std::string SystemAnsi(const std::wstring& text) {
  char bytes[512] = {};
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, bytes, sizeof bytes, nullptr, nullptr);
  return bytes;
}

// The long name of the file an ANSI path opens, or "" when it opens none.
std::wstring LongNameOf(const std::string& ansiPath) {
  WIN32_FIND_DATAA probe;
  const HANDLE found = FindFirstFileA(ansiPath.c_str(), &probe);
  if (found == INVALID_HANDLE_VALUE) return L"";
  FindClose(found);
  WIN32_FIND_DATAW entry;
  const HANDLE wide = FindFirstFileW(ansi_path::Widen(ansiPath).c_str(), &entry);
  if (wide == INVALID_HANDLE_VALUE) return L"";
  FindClose(wide);
  return entry.cFileName;
}

const std::wstring kKorean = L"\uC0AC\uC9C4";             // 사진
const std::wstring kEmoji = L"\U0001F4F7";                // camera, a surrogate pair
const std::wstring kSimplifiedChinese = L"\u8FD9\u91CC";  // 这里: 这 is not in code page 932
const std::wstring kAccented = L"caf\u00E9";              // the system writes "cafe"

TEST(AnsiPath, ExactOnlyForTextTheCodePageWrites) {
  struct Case {
    std::wstring text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {L"C:\\photos\\a.jpg", Some("C:\\photos\\a.jpg")},
      {L"C:\\\u5199\u771F\\\u8868.jpg", Some("C:\\写真\\表.jpg")},
      {L"\uFF76\uFF92\uFF97", Some("ｶﾒﾗ")},  // half-width katakana, single bytes
      {L"\u2235", Some("∵")},                // encoded twice in the code page; written once
      {L"", Some("")},
      {kKorean + L".jpg", std::nullopt},
      {kEmoji + L".jpg", std::nullopt},
      {kSimplifiedChinese + L".jpg", std::nullopt},
      {kAccented + L".jpg", std::nullopt},
      {std::wstring(L"a") + wchar_t{0xD83D} + L".jpg", std::nullopt},  // half a surrogate pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SystemAnsi(c.text));
    EXPECT_EQ(ansi_path::Exact(c.text), c.expected);
    if (c.expected) {
      EXPECT_EQ(ansi_path::Widen(*c.expected), c.text) << "and back";
    }
  }
  // What the plain conversion would have made of them: a "?", or a look-alike naming another file.
  EXPECT_EQ(SystemAnsi(kKorean), "??");
  EXPECT_EQ(SystemAnsi(kAccented), "cafe");
}

TEST(AnsiPath, MarkedKeepsAsciiWordsAndMarksTheRest) {
  EXPECT_EQ(ansi_path::Marked(kKorean + L".jpg"), "??.jpg");
  EXPECT_EQ(ansi_path::Marked(kAccented + L".JPG"), "caf?.JPG") << "no look-alike";
  EXPECT_EQ(ansi_path::Marked(L"\u8868jpg"), "表jpg");
  EXPECT_EQ(ansi_path::Marked(L""), "");
}

TEST(AnsiPath, ReachableNameTakesTheShortNameOrNothing) {
  struct Case {
    std::wstring name, shortName;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {L"a.jpg", L"", Some("a.jpg")},
      {L"\u8868 photo.jpg", L"8868~1.JPG", Some("表 photo.jpg")},  // the name wins when it is writable
      {kKorean + L".jpg", L"B8C0~1.JPG", Some("B8C0~1.JPG")},
      {kKorean + L".jpg", L"", std::nullopt},  // a volume without short names
      {kEmoji + L".jpg", kEmoji + L"~1.JPG", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SystemAnsi(c.name));
    EXPECT_EQ(ansi_path::ReachableName(c.name, c.shortName), c.expected);
  }
}

// Real files: the short name the volume keeps opens the same file.
TEST(AnsiPath, ReachableGivesAPathThatOpensTheSameFile) {
  for (const std::wstring& name : {kKorean + L".jpg", kEmoji + L" photo.jpg", kSimplifiedChinese + L".JPG",
                                   kAccented + L".jpg", std::wstring(L"\u8868 plain.jpg")}) {
    SCOPED_TRACE(SystemAnsi(name));
    const TempFile file(name);
    const std::optional<std::string> path = ansi_path::Reachable(file.Path());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->find('?'), std::string::npos);
    EXPECT_EQ(LongNameOf(*path), name) << *path;
  }
  // A file that is not there has no short name either.
  EXPECT_EQ(ansi_path::Reachable(TempFolderW() + kKorean + L" not there.jpg"), std::nullopt);
  EXPECT_EQ(ansi_path::Reachable(TempFolderW() + L"not there.jpg"),
            Some(SystemAnsi(TempFolderW() + L"not there.jpg")))
      << "a writable name needs no file";
}

// Both kinds of block read alike; a name longer than a path buffer is cut to 259 bytes of whole
// characters.
TEST(AnsiPath, DroppedPathsFromWideAndAnsiBlocks) {
  const TempFile korean(kKorean + L".jpg");
  const std::string shortKorean = *ansi_path::Reachable(korean.Path());
  std::string longJapanese = "C:\\a";
  for (int i = 0; i < 150; ++i) longJapanese += "表";  // 304 bytes; the 259th is the first half of a 表
  const std::string plain = "C:\\photos\\a.jpg";

  std::vector<std::wstring> wideNames = {korean.Path(), ansi_path::Widen(plain),
                                         ansi_path::Widen(longJapanese),
                                         TempFolderW() + kEmoji + L" not there.jpg"};
  const HDROP wide = wintest::WideDropBlock(wideNames);
  ASSERT_EQ(DragQueryFileW(wide, 0xFFFFFFFF, nullptr, 0), 4u);
  EXPECT_EQ(ansi_path::DroppedPath(wide, 0), Some(shortKorean));
  EXPECT_EQ(ansi_path::DroppedPath(wide, 1), Some(plain));
  EXPECT_EQ(ansi_path::DroppedPath(wide, 2), Some(longJapanese.substr(0, 258)));
  EXPECT_EQ(ansi_path::DroppedPath(wide, 3), std::nullopt);
  GlobalFree(wide);

  const HDROP ansi = wintest::DropBlock({plain, longJapanese, shortKorean});
  EXPECT_EQ(ansi_path::DroppedPath(ansi, 0), Some(plain));
  EXPECT_EQ(ansi_path::DroppedPath(ansi, 1), Some(longJapanese.substr(0, 258)));
  EXPECT_EQ(ansi_path::DroppedPath(ansi, 2), Some(shortKorean));
  GlobalFree(ansi);
}

// The names as the extension used to read them, one DragQueryFileW call after another: the one-pass
// reading must hand over exactly these.
std::vector<std::string> OneByOne(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    auto path = ansi_path::DroppedPath(drop, i);
    if (path && path->empty()) break;  // Wine counts an empty list's end as a name
    if (path) paths.push_back(std::move(*path));
  }
  return paths;
}

// `names`, when given, receives how many names the block holds.
std::vector<std::string> InOnePass(HGLOBAL drop, std::vector<std::string> paths = {},
                                   std::size_t* names = nullptr) {
  const std::size_t held = ansi_path::AppendDroppedPaths(drop, paths);
  if (names) *names = held;
  return paths;
}

TEST(AnsiPath, DroppedPathsInOnePassAsOneByOne) {
  const TempFile korean(kKorean + L".jpg");
  const TempFile emoji(kEmoji + L" photo.jpg");
  const std::string shortKorean = *ansi_path::Reachable(korean.Path());
  const std::string shortEmoji = *ansi_path::Reachable(emoji.Path());
  std::string longJapanese = "C:\\a";
  for (int i = 0; i < 150; ++i) longJapanese += "表";
  const std::string at259 = "C:\\" + std::string(252, 'y') + ".jpg";
  const std::string at260 = "C:\\" + std::string(253, 'z') + ".jpg";
  const std::string kana = "C:\\ｶﾒﾗ\\ソ表.jpg";  // half-width katakana; trail bytes that are backslashes
  const std::wstring gone = TempFolderW() + kEmoji + L" not there.jpg";

  struct Case {
    const char* label;
    std::vector<std::wstring> wide;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no names", {}, {}},
      {"one", {ansi_path::Widen(kana)}, {kana}},
      {"three",
       {ansi_path::Widen(at259), ansi_path::Widen(kana), ansi_path::Widen("C:\\a.jpg")},
       {at259, kana, "C:\\a.jpg"}},
      {"cut to 259 bytes of whole characters",
       {ansi_path::Widen(at260), ansi_path::Widen(longJapanese)},
       {at260.substr(0, 259), longJapanese.substr(0, 258)}},
      {"short names, and a name with none left out",
       {korean.Path(), gone, emoji.Path(), ansi_path::Widen(kana)},
       {shortKorean, shortEmoji, kana}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const HDROP wide = wintest::WideDropBlock(c.wide);
    std::size_t names = 0;
    EXPECT_EQ(InOnePass(wide, {}, &names), c.expected);
    EXPECT_EQ(names, c.wide.size()) << "names left out are counted";
    EXPECT_EQ(InOnePass(wide), OneByOne(wide));
    GlobalFree(wide);

    // The code page form of the same block, where the code page writes every name.
    std::vector<std::string> narrowNames;
    for (const std::wstring& name : c.wide) {
      if (auto bytes = ansi_path::Exact(name)) narrowNames.push_back(*bytes);
    }
    if (narrowNames.size() != c.wide.size()) continue;
    const HDROP narrow = wintest::DropBlock(narrowNames);
    EXPECT_EQ(InOnePass(narrow), c.expected);
    EXPECT_EQ(InOnePass(narrow), OneByOne(narrow));
    GlobalFree(narrow);
  }
}

// The names go after those already taken; fixed memory reads as moveable memory does; a block is
// read only as far as the memory goes.
TEST(AnsiPath, DroppedPathsAppendedAndBounded) {
  const std::string bytes = wintest::WideDropBytes({L"C:\\a.jpg", L"C:\\b.jpg"});
  const HGLOBAL moveable = wintest::GlobalCopy(bytes);
  std::size_t names = 0;
  EXPECT_EQ(InOnePass(moveable, {"first"}, &names),
            (std::vector<std::string>{"first", "C:\\a.jpg", "C:\\b.jpg"}));
  EXPECT_EQ(names, 2u) << "the block's own names only";
  GlobalFree(moveable);

  const HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, bytes.size());
  std::memcpy(fixed, bytes.data(), bytes.size());
  EXPECT_EQ(InOnePass(fixed), (std::vector<std::string>{"C:\\a.jpg", "C:\\b.jpg"}));
  GlobalFree(fixed);

  // Memory that ends inside the second name: the rest of that name is nowhere, and it is not taken.
  const std::string longer = wintest::DropBytes({"C:\\a.jpg", "C:\\b.jpg", "C:\\c.jpg"});
  const HGLOBAL cut = GlobalAlloc(GMEM_FIXED, 20 + 9 + 4);
  ASSERT_EQ(GlobalSize(cut), 20u + 9 + 4);
  std::memcpy(cut, longer.data(), 20 + 9 + 4);
  EXPECT_EQ(InOnePass(cut, {}, &names), (std::vector<std::string>{"C:\\a.jpg"}));
  EXPECT_EQ(names, 1u) << "a cut name is not counted";
  GlobalFree(cut);

  EXPECT_TRUE(InOnePass(nullptr, {}, &names).empty());
  EXPECT_EQ(names, 0u);
  const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_TRUE(InOnePass(empty, {}, &names).empty());
  EXPECT_EQ(names, 0u);
  GlobalFree(empty);
}

}  // namespace
