#include "exif/tag_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/native/exif_test_util.h"

namespace {

TEST(TagCatalogue, LabelsHaveTheirByteWidthsAndTabs) {
  // Widths in code page 932 bytes: a wrong charset conversion or a lost space shows here.
  ASSERT_EQ(kTagCatalogueSize, 88u);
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
