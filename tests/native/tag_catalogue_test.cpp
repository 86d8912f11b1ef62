#include "exif/tag_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "tests/native/exif_test_util.h"
#include "tests/native/first_catalogue_rows.h"
#include "text/cp932.h"

namespace {

// Columns the label takes in the list view's fixed-pitch font: two for a double-byte character, one
// for any other byte (a TAB counts one, as the byte widths below do). A lead byte without its trail
// byte, or with one no character has, is a literal that did not convert, and fails the test.
std::size_t DisplayWidth(std::string_view label) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < label.size(); ++i) {
    ++columns;
    if (!cp932::IsLeadByte(static_cast<unsigned char>(label[i]))) continue;
    const unsigned char trail = i + 1 < label.size() ? static_cast<unsigned char>(label[i + 1]) : 0;
    EXPECT_TRUE(trail >= 0x40 && trail <= 0xFC && trail != 0x7F) << "byte " << i;
    ++columns;
    ++i;
  }
  return columns;
}

TEST(TagCatalogue, FirstRowsAreUnchanged) {
  ASSERT_GE(kTagCatalogueSize, std::size(testdata::kFirstCatalogueRows));
  for (std::size_t i = 0; i < std::size(testdata::kFirstCatalogueRows); ++i) {
    const TagCatalogueRow& before = testdata::kFirstCatalogueRows[i];
    SCOPED_TRACE(before.tag);
    EXPECT_EQ(TagCatalogue[i].tag, before.tag);
    EXPECT_EQ(std::string(TagCatalogue[i].label), before.label);
    std::string line;
    LookUpLabel(IfdKind::kExif, before.tag, line);
    EXPECT_EQ(line, before.label);
  }
}

TEST(TagCatalogue, LabelsHaveTheirByteWidthsAndTabs) {
  // Widths in code page 932 bytes: a wrong charset conversion or a lost space shows here.
  std::set<std::uint16_t> seen;
  for (std::size_t i = 0; i < kTagCatalogueSize; ++i) {
    const TagCatalogueRow& row = TagCatalogue[i];
    SCOPED_TRACE(row.tag);
    EXPECT_TRUE(seen.insert(row.tag).second) << "a second row would never be found";
    const std::string label = row.label;
    std::size_t width = 27;
    std::size_t tabs = 0;
    switch (row.tag) {
      case 0x013B:
      case 0x9202:
      case 0x9203:
      case 0x9206:
      case 0xA214:
        width = 25;
        tabs = 1;
        break;
      case 0x0100:
      case 0xA217:
      case 0xA409: tabs = 1; break;
      case 0xA004:
        width = 21;
        tabs = 3;
        break;
    }
    EXPECT_EQ(label.size(), width);
    EXPECT_EQ(DisplayWidth(label), width);
    EXPECT_EQ(static_cast<std::size_t>(std::count(label.begin(), label.end(), '\t')), tabs);
    if (row.tag == 0xA004) {
      EXPECT_EQ(label.substr(18), "\t\t\t");
    }
  }
}

TEST(TagCatalogue, LookUp) {
  struct Case {
    std::uint16_t tag;
    std::string label;
  };
  const Case cases[] = {
      // 画像の幅： in CP932, a TAB, sixteen spaces
      {256, "\x89\xE6\x91\x9C\x82\xCC\x95\x9D\x81\x46\t                "},
      {40965, "互換性IFDへのポインタ：    "},
      {40960, "フラッシュピックスVer:     "},
      {40961, "色空間情報:                "},
      {37510, "ユーザーコメント：         "},
      {34853, "GPS IFDへのポインタ：      "},
      {37381, "レンズ最小\x82\x65値：           "},  // full-width F
      {33437, "F ナンバー：               "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    std::string line = "untouched";
    LookUpLabel(IfdKind::kIfd0, c.tag, line);
    EXPECT_EQ(line, c.label);
  }
}

TEST(TagCatalogue, UnknownTagLeavesTheLineAlone) {
  for (std::uint16_t tag : {307, 50341, 0, 0xFFFF}) {
    std::string line = "keep";
    LookUpLabel(IfdKind::kIfd0, tag, line);
    EXPECT_EQ(line, "keep") << tag;
  }
}

}  // namespace
