// Whole lines of the tags Exif 2.3 to 3.0 added, of the TIFF tags outside Exif's list and of
// Explorer's: label, column breaks and value, read from the IFD a camera writes each in, in both byte
// orders. Expected values are what the Exif standard says the recorded value means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/exif_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Entry;
using fixture::Tiff;

enum class Where { kIfd0, kExifIfd };

// The entry's own line, or "<dropped>" when the reader listed none for it.
std::string LineOf(ByteOrder order, Where where, const Entry& entry) {
  Tiff tiff(order);
  if (where == Where::kIfd0) {
    tiff.Ifd0({entry});
  } else {
    tiff.Ifd0({fixture::ExifPointer()}).ExifIfd({entry});
  }
  const auto lines = testutil::Lines(tiff);
  const std::size_t expected = where == Where::kIfd0 ? 2 : 3;  // the file's line, the pointer's
  EXPECT_EQ(lines.size(), expected);
  return lines.size() == expected ? lines.back() : "<dropped>";
}

struct Case {
  const char* name;
  Where where;
  Entry entry;
  std::string line;
};

void Check(ByteOrder order, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + testutil::OrderName(order));
    EXPECT_EQ(LineOf(order, c.where, c.entry), c.line);
  }
}

class TagLines : public ::testing::TestWithParam<ByteOrder> {};

INSTANTIATE_TEST_SUITE_P(ByteOrders, TagLines, ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

using fixture::Ascii;

constexpr Where kIfd0 = Where::kIfd0;
constexpr Where kExif = Where::kExifIfd;

TEST_P(TagLines, Texts) {
  Check(
      GetParam(),
      {
          {"DocumentName", kIfd0, Ascii(0x010D, "scan 12"), "文書名：                   \t\tscan 12"},
          {"PageName", kIfd0, Ascii(0x011D, "p. 3"), "ページ名：                 \t\tp. 3"},
          {"HostComputer", kIfd0, Ascii(0x013C, "STUDIO-PC"), "ホストコンピューター名：   \t\tSTUDIO-PC"},
          // "±hh:mm", the colon kept: only a value the formatter writes is split at ": "
          {"OffsetTime", kExif, Ascii(0x9010, "+09:00"), "画像の撮影日時の時差：     \t\t+09:00"},
          {"OffsetTimeOriginal", kExif, Ascii(0x9011, "-05:30"), "原画像生成日時の時差：     \t\t-05:30"},
          {"OffsetTimeDigitized", kExif, Ascii(0x9012, "+00:00"), "デジタイズ日時の時差：     \t\t+00:00"},
          {"ImageUniqueID", kExif, Ascii(0xA420, "0123456789ABCDEF0123456789ABCDEF"),
           "画像ユニークID：           \t\t0123456789ABCDEF0123456789ABCDEF"},
          {"CameraOwnerName", kExif, Ascii(0xA430, "Taro"), "カメラ所有者名：           \t\tTaro"},
          {"BodySerialNumber", kExif, Ascii(0xA431, "012345678"), "カメラシリアル番号：       \t\t012345678"},
          {"LensMake", kExif, Ascii(0xA433, "Canon"), "レンズメーカー名：         \t\tCanon"},
          {"LensModel", kExif, Ascii(0xA434, "EF24-70mm f/2.8L II USM"),
           "レンズモデル名：           \t\tEF24-70mm f/2.8L II USM"},
          {"LensSerialNumber", kExif, Ascii(0xA435, "0000c0ffee"),
           "レンズシリアル番号：       \t\t0000c0ffee"},
          {"ImageTitle", kExif, Ascii(0xA436, "Sunrise"), "画像の題名：               \t\tSunrise"},
          {"Photographer", kExif, Ascii(0xA437, "Hanako"), "撮影者名：                 \t\tHanako"},
          {"ImageEditor", kExif, Ascii(0xA438, "Jiro"), "画像編集者名：             \t\tJiro"},
          {"CameraFirmware", kExif, Ascii(0xA439, "Ver.1.10"), "カメラのファームウェア：   \t\tVer.1.10"},
          {"RAWDevelopingSoftware", kExif, Ascii(0xA43A, "RawConv 2"),
           "RAW現像ソフト：            \t\tRawConv 2"},
          {"ImageEditingSoftware", kExif, Ascii(0xA43B, "Editor 5"),
           "画像編集ソフト：           \t\tEditor 5"},
          {"MetadataEditingSoftware", kExif, Ascii(0xA43C, "Tagger"),
           "メタデータ編集ソフト：     \t\tTagger"},
          // a text of four bytes or fewer sits in the value field
          {"CameraOwnerName in the field", kExif, Ascii(0xA430, "Ken"), "カメラ所有者名：           \t\tKen"},
      });
}

TEST_P(TagLines, ExplorerTagsAreNamed) {
  // UTF-16LE in BYTE values, decoded elsewhere: here only the label the line begins with.
  struct Named {
    std::uint16_t tag;
    const char* label;
  };
  const Named tags[] = {
      {0x9C9B, "タイトル(Windows)：        "}, {0x9C9C, "コメント(Windows)：        "},
      {0x9C9D, "作成者(Windows)：          "}, {0x9C9E, "キーワード(Windows)：      "},
      {0x9C9F, "件名(Windows)：            "},
  };
  const fixture::Bytes title = {'S', 0, 'k', 0, 'y', 0, 0, 0};
  for (const Named& named : tags) {
    SCOPED_TRACE(named.tag);
    const Entry entry{named.tag, fixture::kByte, static_cast<std::uint32_t>(title.size()),
                      Entry::Value::kData, title};
    const std::string line = LineOf(GetParam(), kIfd0, entry);
    EXPECT_EQ(line.compare(0, std::string(named.label).size() + 1, std::string(named.label) + "\t"), 0)
        << line;
  }
}

}  // namespace
