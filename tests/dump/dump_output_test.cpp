// The dump's text conversions against iconv converting each text afresh, which is what the tool did
// (and what its listings were checked against) before it kept its conversions: every byte and every
// pair of bytes, texts with stray and cut characters, and paths.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/dump/iconv_each_time.h"
#include "tools/dump_output.h"

namespace {

std::string Reference(const std::string& cp932) {
  return IconvEachTime("UTF-8", "CP932", cp932, "\xEF\xBF\xBD");
}

// Written after `before`, into a string that is just long enough for that or, with `spare`, holds
// more (which the writer may overwrite or leave).
std::string Converted(const std::string& cp932, const std::string& before = "", std::size_t spare = 0) {
  std::string out = before + std::string(spare, '#');
  const std::size_t end = WriteUtf8FromCp932(cp932, out, before.size());
  EXPECT_LE(end, out.size());
  EXPECT_EQ(out.compare(0, before.size(), before), 0) << "what came before is kept";
  return out.substr(0, end);
}

TEST(DumpOutput, EveryByteAndPairAsIconvGivesThem) {
  ASSERT_NE(iconv_open("UTF-8", "CP932"), reinterpret_cast<iconv_t>(-1)) << "no CP932 in this C library";
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_EQ(Converted(one), Reference(one)) << "byte " << first;
    for (int second = 0; second < 256; ++second) {
      const std::string two = {static_cast<char>(first), static_cast<char>(second)};
      ASSERT_EQ(Converted(two), Reference(two)) << "bytes " << first << " " << second;
    }
  }
}

TEST(DumpOutput, TextsAsIconvGivesThem) {
  const std::string cases[] = {
      "",
      "DIGITAL CAMERA",
      "画像ファイル：             \t\tDSC00001.JPG",  // a label, its padding and TABs, a value
      "ｶﾒﾗ 運動会",                                   // half-width katakana among double-byte characters
      "\x88",                                         // a lead byte that ends the text
      "abc\x88",                                      // ... after ASCII
      "\x88\x20運",                                   // a lead byte whose next byte is no trail byte
      "\x80\xA0\xFD\xFE\xFF",                         // bytes that begin no character
      "\x81\x81\x81",                                 // a character, then a lead byte cut off
      "12345678\x93\xFA"
      "9abcdefghi",  // a character between runs of eight and more
      std::string("nul\0inside", 10),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Converted(text), Reference(text));
    EXPECT_EQ(Converted(text, "kept "), "kept " + Reference(text)) << "writes after what is there";
    EXPECT_EQ(Converted(text, "kept ", 200), "kept " + Reference(text)) << "in room already there";
  }
  // Random texts, weighted towards lead and trail bytes so that cut and stray characters come often.
  std::mt19937 random(14);
  const std::uint8_t bytes[] = {'a',  ' ',  '\t', 0x81, 0x88, 0x93, 0x9F, 0xE0, 0xEA, 0xFC,
                                0x40, 0x7F, 0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFF, 0x00, 0x5C};
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 24, '\0');
    for (char& c : text) c = static_cast<char>(bytes[random() % sizeof bytes]);
    ASSERT_EQ(Converted(text), Reference(text)) << "case " << i;
  }
}

TEST(DumpOutput, PathsAsTheViewerHasThem) {
  const std::string cases[] = {
      "/tmp/photos/DSC00001.JPG",
      u8"/home/山田/写真/表.jpg",
      u8"relative/ｶﾒﾗ.jpg",
      u8"/emoji/😀.jpg",  // no such character in the code page
      "/bad/\xC3(.jpg",  // not UTF-8
      "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    std::string expected = IconvEachTime("CP932", "UTF-8", path, "?");
    for (char& c : expected) {
      if (c == '/') c = '\\';
    }
    EXPECT_EQ(ViewerFormPath(path), expected);
  }
}

}  // namespace
