// The dump's text conversions against iconv converting each text afresh, which is what the tool did
// (and what its listings were checked against) before it converted through tables asked of iconv at
// build time: every byte and every pair of bytes, texts with stray and cut characters, paths with
// every code point and with stray, cut and overlong UTF-8.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/dump/iconv_each_time.h"
#include "tools/dump_system.h"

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
  const iconv_t available = iconv_open("UTF-8", "CP932");
  ASSERT_NE(available, reinterpret_cast<iconv_t>(-1)) << "no CP932 in this C library";
  iconv_close(available);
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
      // Labels of one length that begin alike: a writer that keeps labels must tell them apart.
      "画像データロケーション：   \t\t1234",
      "画像データの並び：         \t\t1",
      "画像データロケーション：   \t\t1234",
      "ｶﾒﾗ 運動会",            // half-width katakana among double-byte characters
      "\x88",                  // a lead byte that ends the text
      "abc\x88",               // ... after ASCII
      "\x88\x20運",            // a lead byte whose next byte is no trail byte
      "\x80\xA0\xFD\xFE\xFF",  // bytes that begin no character
      "\x81\x81\x81",          // a character, then a lead byte cut off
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

std::string ViewerFormReference(const std::string& path) {
  std::string expected = IconvEachTime("CP932", "UTF-8", path, "?");
  for (char& c : expected) {
    if (c == '/') c = '\\';
  }
  return expected;
}

std::string Utf8(std::uint32_t c) {
  std::string s;
  if (c < 0x80) return s += static_cast<char>(c);
  if (c < 0x800) return s += {static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  if (c < 0x10000) {
    return s += {static_cast<char>(0xE0 | c >> 12), static_cast<char>(0x80 | (c >> 6 & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
  }
  return s += {static_cast<char>(0xF0 | c >> 18), static_cast<char>(0x80 | (c >> 12 & 0x3F)),
               static_cast<char>(0x80 | (c >> 6 & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

TEST(DumpOutput, PathsAsTheViewerHasThem) {
  const std::string cases[] = {
      "/tmp/photos/DSC00001.JPG",
      u8"/home/山田/写真/表.jpg",
      u8"relative/ｶﾒﾗ.jpg",
      u8"/emoji/😀.jpg",        // no such character in the code page
      u8"/e/café\u00A5~.jpg",  // nor é; the yen sign and the tilde as the code page has them
      u8"/tag/a\U000E0001b",   // a language tag, which the conversion drops
      "/bad/\xC3(.jpg",        // not UTF-8
      "/cut/\xE8\xA1",         // a character cut off at the end
      "/long/\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF",  // '/' in longer forms than it needs
      "/surrogate/\xED\xA0\x80",
      "/beyond/\xF4\x90\x80\x80\xF8\x88\x80\x80\x80",
      "",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ViewerFormPath(path), ViewerFormReference(path));
  }
}

TEST(DumpOutput, EveryCodePointAndStrayBytesInPathsAsIconvGivesThem) {
  // Sixteen code points a text: iconv takes a while to find its place again after each one it
  // refuses, as long as the text before it.
  for (std::uint32_t first = 1; first <= 0x10FFFF; first += 16) {
    std::string text;
    for (std::uint32_t c = first; c < first + 16 && c <= 0x10FFFF; ++c) {
      if (c < 0xD800 || c >= 0xE000) text += Utf8(c);
    }
    ASSERT_EQ(ViewerFormPath(text), ViewerFormReference(text)) << "from U+" << std::hex << first;
  }
  // Random bytes, weighted towards the starts and continuations of UTF-8 characters.
  std::mt19937 random(932);
  const std::uint8_t bytes[] = {'a',  '/',  0x80, 0x8F, 0xA0, 0xBF, 0xC0, 0xC2, 0xC3, 0xDF,
                                0xE0, 0xE3, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0x81, 0x9C};
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 16, '\0');
    for (char& c : text) c = static_cast<char>(bytes[random() % sizeof bytes]);
    ASSERT_EQ(ViewerFormPath(text), ViewerFormReference(text)) << "case " << i;
  }
}

}  // namespace
