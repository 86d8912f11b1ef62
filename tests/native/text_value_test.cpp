// One entry, one line: no value puts a line break, a TAB or another control byte into its line, and
// bytes that are no text are shown as their number and, when few, in hex, never as raw bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exif/text_value.h"
#include "exif/tiff.h"
#include "fixture/exif_builder.h"
#include "tests/native/exif_test_util.h"

namespace {

using fixture::ByteOrder;
using fixture::Bytes;
using fixture::Entry;
using fixture::Tiff;

class TextInBothOrders : public ::testing::TestWithParam<ByteOrder> {};

INSTANTIATE_TEST_SUITE_P(ByteOrders, TextInBothOrders, ::testing::Values(ByteOrder::kIntel, ByteOrder::kMotorola),
                         [](const auto& info) { return std::string(testutil::OrderName(info.param)); });

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_P(TextInBothOrders, ValuesKeepToOneLine) {
  const std::string kDescription = "画像タイトル：             \t\t";
  const std::string kMakerNote = "メーカーノート：           \t\t";
  const std::string kComment = "ユーザーコメント：         \t\t";
  struct Case {
    const char* name;
    Entry entry;
    std::string line;
  };
  Bytes makerNote = Text("Nikon");  // a maker's signature reads as text, the rest does not
  makerNote.resize(1234, 0x01);
  Bytes sjisJis = {0x30, 0x21, 0x46, 0x7C, 0x4B, 0x5C};  // 亜日本 in JIS X 0208
  const Case cases[] = {
      {"a line feed and a carriage return", fixture::Ascii(exif_tag::kImageDescription, "first\nsecond\r\nthird"),
       kDescription + "first second  third"},
      {"a TAB, which would start a column", fixture::Ascii(exif_tag::kImageDescription, "left\tright"),
       kDescription + "left right"},
      {"other control bytes and DEL", fixture::Ascii(exif_tag::kImageDescription, "a\x01\x1B[0m\x7F" "b"),
       kDescription + "a  [0m b"},
      {"control bytes in a short text", fixture::Ascii(exif_tag::kImageDescription, "\n\n\n"), kDescription + "   "},
      {"Japanese text whole", fixture::Ascii(exif_tag::kImageDescription, "運動会\n表彰式"),
       kDescription + "運動会 表彰式"},
      {"a maker note, whatever its first bytes", fixture::Undefined(exif_tag::kMakerNote, makerNote),
       kMakerNote + "(1,234 バイト)"},
      {"a short maker note in hex", fixture::Undefined(exif_tag::kMakerNote, Text(std::string("Nikon\0\x02\x10", 8))),
       kMakerNote + "(8 バイト) 4E 69 6B 6F 6E 00 02 10"},
      {"binary of another tag", fixture::Undefined(exif_tag::kImageDescription, {0x00, 0x01, 0x02, 0x03, 0xFF, 0x10}),
       kDescription + "(6 バイト) 00 01 02 03 FF 10"},
      {"binary of 17 bytes: the length alone", fixture::Undefined(exif_tag::kImageDescription, Bytes(17, 0x02)),
       kDescription + "(17 バイト)"},
      {"text in UNDEFINED bytes, zero padded", fixture::Undefined(exif_tag::kImageDescription, Text(std::string("PHOTO\0\0\0", 8))),
       kDescription + "PHOTO"},
      {"text, then bytes after its zero", fixture::Undefined(exif_tag::kImageDescription, Text(std::string("PHOTO\0\x05\x06", 8))),
       kDescription + "(8 バイト) 50 48 4F 54 4F 00 05 06"},
      {"a comment in ASCII, padded with spaces",
       fixture::Undefined(exif_tag::kUserComment, Join(Text(std::string("ASCII\0\0\0", 8)), Text("hello\nworld   "))),
       kComment + "hello world"},
      {"a comment in JIS", fixture::Undefined(exif_tag::kUserComment, Join(Text(std::string("JIS\0\0\0\0\0", 8)), sjisJis)),
       kComment + "亜日本"},
      {"a comment of undefined code",
       fixture::Undefined(exif_tag::kUserComment, Join(Bytes(8, 0), Text("NO CODE"))), kComment + "NO CODE"},
      {"an empty comment: spaces", fixture::Undefined(exif_tag::kUserComment, Join(Bytes(8, 0), Bytes(40, ' '))),
       kComment},
      {"an empty comment: zero bytes", fixture::Undefined(exif_tag::kUserComment, Bytes(264, 0)), kComment},
      {"a comment of undefined code that is no text",
       fixture::Undefined(exif_tag::kUserComment, Join(Bytes(8, 0), {0x01, 0x02, 0x03})),
       kComment + "(11 バイト) 00 00 00 00 00 00 00 00 01 02 03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = testutil::Lines(Tiff(GetParam()).Ifd0({c.entry}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.line);
  }
}

// Every control byte at every place of a line, and after every length of text, whatever the bytes
// around it; a line of everything else, code page 932's lead and trail bytes too, stays as it is.
TEST(TextValue, MakeVisibleFindsEveryControlByteAnywhere) {
  std::string others;
  for (int byte = 0x20; byte <= 0xFF; ++byte) {
    if (byte != 0x7F) others += static_cast<char>(byte);
  }
  std::string kept = others + others;
  MakeVisible(kept, 0);
  EXPECT_EQ(kept, others + others);
  std::vector<char> controls;
  for (int byte = 0x01; byte < 0x20; ++byte) controls.push_back(static_cast<char>(byte));
  controls.push_back('\x7F');
  for (const char control : controls) {
    for (std::size_t at = 0; at < 40; ++at) {
      for (std::size_t from : {std::size_t{0}, std::size_t{3}}) {
        std::string line = others.substr(at % 17, 40);
        line[at] = control;
        std::string expected = line;
        if (at >= from) expected[at] = ' ';
        MakeVisible(line, from);
        ASSERT_EQ(line, expected) << "byte " << int(control) << " at " << at << " from " << from;
      }
    }
  }
}

// A short binary value that runs past the end of the block shows its count alone: its bytes are not
// all there to show (and are never read past the file's end).
TEST_P(TextInBothOrders, ShortBinaryPastTheBlockShowsItsCountAlone) {
  Bytes tiff = Tiff(GetParam()).Ifd0({fixture::Raw(exif_tag::kImageDescription, tiff::kUndefined, 8, 0)}).Build();
  const std::uint32_t offset = static_cast<std::uint32_t>(tiff.size() - 3);
  const bool intel = GetParam() == ByteOrder::kIntel;
  for (int i = 0; i < 4; ++i) tiff[8 + 2 + 8 + i] = static_cast<std::uint8_t>(offset >> (8 * (intel ? i : 3 - i)));
  const Bytes jpeg = fixture::JpegWithApp1(tiff);
  CExifReader reader;
  ASSERT_TRUE(testutil::ReadJpeg(reader, jpeg));
  ASSERT_EQ(reader.m_lines.size(), 2u);
  EXPECT_EQ(reader.m_lines[1], "画像タイトル：             \t\t(8 バイト)");
}

TEST(TextValue, ByteCountsAndJis) {
  struct Case {
    std::uint32_t count;
    const char* text;
  };
  const Case counts[] = {{0, "(0 バイト)"}, {999, "(999 バイト)"}, {1000, "(1,000 バイト)"},
                         {16384, "(16,384 バイト)"}, {1234567, "(1,234,567 バイト)"}};
  for (const Case& c : counts) {
    std::string out;
    AppendByteCount(out, nullptr, c.count);
    EXPECT_EQ(out, c.text);
  }
  // The first and last rows of JIS X 0208's kanji, and kana; a pair outside the set ends the text.
  const std::uint8_t jis[] = {0x30, 0x21, 0x74, 0x26, 0x24, 0x22, 0x25, 0x74, 0x7F, 0x21, 0x30, 0x21};
  std::string out;
  AppendJisText(out, jis, sizeof jis);
  EXPECT_EQ(out, "亜熙あヴ");
}

}  // namespace
