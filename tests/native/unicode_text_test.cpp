// Text in Unicode: Exif 3.0's UTF-8 type, a UserComment coded "UNICODE" and Explorer's XP tags show
// in code page 932, a "?" for each character it lacks, and each "?" noted with the character it
// stands for in the line and at the byte where it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/tiff.h"
#include "fixture/exif_builder.h"
#include "tests/native/exif_test_util.h"
#include "text/cp932_unicode.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using fixture::Entry;
using fixture::Tiff;

class UnicodeInBothOrders : public ::testing::TestWithParam<ByteOrder> {};

INSTANTIATE_TEST_SUITE_P(ByteOrders, UnicodeInBothOrders,
                         ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Bytes kUnicodeCode = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};

// A UserComment coded "UNICODE" of `units` in `order`.
Entry UnicodeComment(const std::u16string& units, ByteOrder order, Bytes after = {}) {
  return fixture::Undefined(exif_tag::kUserComment,
                            Join(Join(kUnicodeCode, fixture::Utf16(units, order)), after));
}

// Where a "?" stands in the value, and for what.
struct Lost {
  std::uint32_t at;
  char32_t codePoint;
};

struct Case {
  const char* name;
  Entry entry;
  bool inExifIfd;
  std::string value;  // code page 932
  std::vector<Lost> lost;
};

// Reads the photo holding `c`'s entry and checks its line: the label, the two column breaks, then
// the value; and the substitutions, in the line and at the value's bytes.
void Check(const Case& c, ByteOrder order) {
  SCOPED_TRACE(c.name);
  Tiff tiff(order);
  if (c.inExifIfd) {
    tiff.Ifd0({fixture::ExifPointer()}).ExifIfd({c.entry});
  } else {
    tiff.Ifd0({c.entry});
  }
  CExifReader reader;
  ASSERT_TRUE(testutil::ReadJpeg(reader, fixture::JpegWithApp1(tiff)));
  const std::size_t line = c.inExifIfd ? 2 : 1;
  ASSERT_EQ(reader.m_lines.size(), line + 1);
  const std::string& text = reader.m_lines[line];
  ASSERT_GE(text.size(), c.value.size() + 2);
  const std::size_t value = text.size() - c.value.size();
  EXPECT_EQ(text.substr(value - 2), "\t\t" + c.value);
  std::vector<cp932::Substitution> expected;
  for (const Lost& lost : c.lost) {
    expected.push_back(
        {static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(value + lost.at), lost.codePoint});
  }
  EXPECT_EQ(reader.m_substitutions, expected);
}

TEST_P(UnicodeInBothOrders, Utf8Type) {
  using fixture::Utf8;
  const std::uint16_t kTag = exif_tag::kImageDescription;
  const Case cases[] = {
      {"Japanese", Utf8(kTag, u8"運動会の写真"), false, "運動会の写真", {}},
      {"ASCII in the field", Utf8(kTag, "abc"), false, "abc", {}},
      {"a character the code page lacks, in the field", Utf8(kTag, u8"é"), false, "?", {{0, 0xE9}}},
      {"an emoji between kanji", Utf8(kTag, u8"花火🎆です"), false, "花火?です", {{4, 0x1F386}}},
      {"Korean", Utf8(kTag, u8"한국어"), false, "???", {{0, 0xD55C}, {1, 0xAD6D}, {2, 0xC5B4}}},
      {"simplified Chinese after kanji the code page has",
       Utf8(kTag, u8"中文简体"),
       false,
       "中文?体",
       {{4, 0x7B80}}},
      {"a stray byte and a cut character",
       Utf8(kTag,
            "A\xFF"
            "B\xE3\x81"
            "C"),
       false,
       "A?B??C",
       {{1, 0xFFFD}, {3, 0xFFFD}, {4, 0xFFFD}}},
      {"a surrogate and an overlong form",
       Utf8(kTag, "\xED\xA0\x80/\xC0\xAF"),
       false,
       "???"
       "/??",
       {{0, 0xFFFD}, {1, 0xFFFD}, {2, 0xFFFD}, {4, 0xFFFD}, {5, 0xFFFD}}},
      {"a cut character in the field", Utf8(kTag, "a\xE3\x81"), false, "a??", {{1, 0xFFFD}, {2, 0xFFFD}}},
      {"padding spaces and zero bytes",
       Utf8(kTag, u8"タイトル   " + std::string(3, '\0')),
       false,
       "タイトル",
       {}},
      {"a byte order mark", Utf8(kTag, u8"\uFEFFBOM"), false, "BOM", {}},
      {"line breaks, TABs and Unicode's separators",
       Utf8(kTag, u8"一行目\n二行目\t終\u2028a\u0085b\u2029c"),
       false,
       "一行目 二行目 終 a b c",
       {}},
      {"in the Exif IFD", Utf8(exif_tag::kDateTimeOriginal, u8"２０２６年"), true, "２０２６年", {}},
  };
  for (const Case& c : cases) Check(c, GetParam());
}

TEST_P(UnicodeInBothOrders, UserCommentInUnicode) {
  const ByteOrder order = GetParam();
  const ByteOrder other = order == ByteOrder::kIntel ? ByteOrder::kMotorola : ByteOrder::kIntel;
  const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00};
  const Case cases[] = {
      {"in the file's byte order", UnicodeComment(u"コメント", order), true, "コメント", {}},
      {"the other order after its byte order mark",
       UnicodeComment(u"\uFEFFコメント", other),
       true,
       "コメント",
       {}},
      {"the file's order after its byte order mark", UnicodeComment(u"\uFEFF表示", order), true, "表示", {}},
      {"an emoji as a surrogate pair", UnicodeComment(u"夏🌻!", order), true, "夏?!", {{2, 0x1F33B}}},
      {"surrogates without their other half",
       UnicodeComment(lone, order),
       true,
       "a?b?",
       {{1, 0xFFFD}, {3, 0xFFFD}}},
      {"a high surrogate at the end", UnicodeComment(u"x\xD83D", order), true, "x?", {{1, 0xFFFD}}},
      {"Korean and simplified Chinese",
       UnicodeComment(u"서울 简单", order),
       true,
       "?? ??",
       {{0, 0xC11C}, {1, 0xC6B8}, {3, 0x7B80}, {4, 0x5355}}},
      {"zero units and padding spaces", UnicodeComment(u"メモ  ", order, Bytes(8, 0)), true, "メモ", {}},
      {"text after the zero unit", UnicodeComment(std::u16string(u"前\0後", 3), order), true, "前", {}},
      {"an odd last byte", UnicodeComment(u"ok", order, {0x41}), true, "ok", {}},
      {"line breaks", UnicodeComment(u"一\r\n二\t三", order), true, "一  二 三", {}},
  };
  for (const Case& c : cases) Check(c, order);
}

TEST_P(UnicodeInBothOrders, ExplorerTags) {
  using fixture::ExplorerText;
  Entry asUndefined = ExplorerText(exif_tag::kXpSubject, u"件名");
  asUndefined.type = tiff::kUndefined;
  const Case cases[] = {
      {"XPTitle", ExplorerText(exif_tag::kXpTitle, u"夏休み"), false, "夏休み", {}},
      {"XPComment with emoji and Korean",
       ExplorerText(exif_tag::kXpComment, u"좋아요👍"),
       false,
       "????",
       {{0, 0xC88B}, {1, 0xC544}, {2, 0xC694}, {3, 0x1F44D}}},
      {"XPAuthor in the field", ExplorerText(exif_tag::kXpAuthor, u"A"), false, "A", {}},
      {"XPKeywords", ExplorerText(exif_tag::kXpKeywords, u"花;海;山"), false, "花;海;山", {}},
      {"XPSubject as UNDEFINED", asUndefined, false, "件名", {}},
      {"padding spaces and a line break", ExplorerText(exif_tag::kXpTitle, u"題\n名   "), false, "題 名", {}},
      {"a byte order mark wins here too",
       fixture::RawBytes(exif_tag::kXpTitle, tiff::kByte, 4, {0xFE, 0xFF, 0, 'Z'}),
       false,
       "Z",
       {}},
  };
  for (const Case& c : cases) Check(c, GetParam());
}

// Lines too long for the listing are dropped with their substitutions: every note that stays names a
// "?" of a line that is listed.
TEST(UnicodeText, SubstitutionsOfADroppedLineGoWithIt) {
  std::string emoji;
  for (int i = 0; i < 4000; ++i) emoji += u8"😀";
  const Bytes data(emoji.begin(), emoji.end());
  std::vector<Entry> flood;
  for (std::uint16_t i = 0; i < 60; ++i) {
    flood.push_back({static_cast<std::uint16_t>(0xC000 + i),
                     tiff::kUtf8,
                     static_cast<std::uint32_t>(data.size()),
                     Entry::Value::kThumbnail,
                     {},
                     0});
  }
  CExifReader reader;
  ASSERT_TRUE(
      testutil::ReadJpeg(reader, fixture::JpegWithApp1(Tiff(ByteOrder::kIntel).Ifd0(flood).Thumbnail(data))));
  ASSERT_GT(reader.m_lines.size(), 2u);
  ASSERT_LT(reader.m_lines.size(), 61u) << "the listing is full before the last entry";
  EXPECT_EQ(reader.m_substitutions.size(), 4000 * (reader.m_lines.size() - 1));
  for (const cp932::Substitution& s : reader.m_substitutions) {
    ASSERT_LT(s.line, reader.m_lines.size());
    ASSERT_LT(s.at, reader.m_lines[s.line].size());
    ASSERT_EQ(reader.m_lines[s.line][s.at], '?');
    ASSERT_EQ(s.codePoint, char32_t{0x1F600});
  }
  // The next read starts afresh.
  ASSERT_TRUE(
      testutil::ReadJpeg(reader, fixture::JpegWithApp1(Tiff().Ifd0({fixture::Utf8(0x010E, "plain")}))));
  EXPECT_TRUE(reader.m_substitutions.empty());
}

TEST(UnicodeText, CodePointsOfTheCodePage) {
  struct Row {
    char32_t c;
    std::string bytes;  // empty: the code page lacks it
  };
  const Row rows[] = {
      {U'A', "A"},
      {U'\\', "\\"},
      {U'~', "~"},
      {U'ｱ', "\xB1"},
      {U'亜', "\x88\x9F"},
      {U'表', "\x95\x5C"},
      {U'①', "\x87\x40"},
      {U'髙', "\xFB\xFC"},  // NEC's row 13 and IBM's extensions
      // Characters the code page holds twice, where iconv's encoder writes them: JIS X 0208's
      // symbols before NEC's row 13, IBM's extensions before NEC's selection of them.
      {U'￢', "\x81\xCA"},
      {U'∵', "\x81\xE6"},
      {U'ⅰ', "\xFA\x40"},
      {U'¥', "\x5C"},
      {U'é', ""},
      {char32_t{0x1F600}, ""},
      {0xE000, "\xF0\x40"},
      {0xFFFF, ""},
      {0x110000, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<unsigned>(row.c));
    std::string out = "x";
    EXPECT_EQ(cp932::AppendCodePoint(out, row.c), !row.bytes.empty());
    EXPECT_EQ(out, "x" + row.bytes);
  }
}

}  // namespace
