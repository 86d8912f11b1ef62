#include "text/cp932.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Byte values spelled out: "表" is 95 5C and "ソ" 83 5C, both ending in a backslash byte.
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";

TEST(Cp932, LeadBytesAreWindowsRanges) {
  struct Case {
    unsigned char byte;
    bool lead;
  };
  const Case cases[] = {{0x00, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
                        {0x9F, true},  {0xA0, false}, {0xB1, false}, {0xDF, false}, {0xE0, true},
                        {0xFC, true},  {0xFD, false}, {0xFF, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(cp932::IsLeadByte(c.byte), c.lead);
  }
}

TEST(Cp932, FindNeverStartsInsideADoubleByteCharacter) {
  struct Case {
    std::string text, needle;
    std::size_t from, expected;
  };
  const std::size_t npos = std::string::npos;
  const Case cases[] = {
      {"C:" + kHyo + ".jpg", "\\", 0, npos},  // only a trail byte is 5C
      {kSo + "\\a", "\\", 0, 2},              // the real backslash after ソ
      {"\x83JPG", "JPG", 0, npos},            // 'J' is the trail of 83 4A
      {"\x83JJPG", "JPG", 0, 2},              // the second J starts a character
      {"abcJPGxJPG", "JPG", 4, 7},            // from skips the first match
      {"JPG", "JPG", 0, 0},
      {"JP", "JPG", 0, npos},
      {"abc", "", 1, 1},
      {"abc", "", 3, 3},
      {"abc", "a", 9, npos},
      {"\x95", "\x95", 0, 0},              // a lone lead byte at the end stands alone
      {kHyo + kHyo, "\x5C\x95", 0, npos},  // straddling two characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.needle);
    EXPECT_EQ(cp932::Find(c.text, c.needle, c.from), c.expected);
  }
}

TEST(Cp932, LastBackslashIsARealOne) {
  struct Case {
    std::string path, name;
  };
  const Case cases[] = {
      {"C:\\photos\\" + kHyo + ".jpg", kHyo + ".jpg"},
      {"C:\\" + kHyo + "\\a.jpg", "a.jpg"},
      {"C:\\" + kSo + kHyo, kSo + kHyo},
      {kHyo + ".jpg", kHyo + ".jpg"},
      {"a.jpg", "a.jpg"},
      {"C:\\dir\\", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(std::string(cp932::AfterLastBackslash(c.path)), c.name);
  }
}

// The file part split at its last dot: the application name of an executable path, and the
// extension that makes a photo.
TEST(Cp932, NameWithoutExtensionAndExtensionSplitTheFilePartAtItsLastDot) {
  const std::string soft = kSo + "\x83\x74\x83\x67";  // ソフト
  struct Case {
    std::string path, name, extension;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Kamvista\\Kamvista.exe", "Kamvista", ".exe"},
      {"C:\\Program Files\\Kamvista\\Kamvista.EXE", "Kamvista", ".EXE"},
      {"Kamvista.exe", "Kamvista", ".exe"},
      {"C:\\tools\\kamvista.copy.exe", "kamvista.copy", ".exe"},
      {"C:\\a.b\\Kamvista", "Kamvista", ""},                 // a dot in a folder name is no extension
      {"C:\\" + kHyo + "\\" + soft + ".exe", soft, ".exe"},  // 表 ends in 0x5C: not a separator
      {"C:\\photos\\" + kHyo + ".exe", kHyo, ".exe"},
      {"C:\\a.jpeg\\" + kHyo, kHyo, ""},
      {"C:\\x\\", "", ""},
      {".jpeg", "", ".jpeg"},
      {"a.", "a", "."},
      {"x\x83.jpeg", "x\x83.jpeg", ""},  // 83 2E: the dot is taken as the trail of a pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(std::string(cp932::NameWithoutExtension(c.path)), c.name);
    EXPECT_EQ(std::string(cp932::Extension(c.path)), c.extension);
  }
}

// Only single-byte letters meet their other case; a double-byte character must be the same bytes.
TEST(Cp932, EqualsIgnoringAsciiCaseNeverFoldsADoubleByteCharacter) {
  struct Case {
    std::string text, other;
    bool equal;
  };
  const Case cases[] = {
      {".JPEG", ".jpeg", true},
      {".JfIf", ".jfif", true},
      {"", "", true},
      {".jpeg", ".jpe", false},
      {"@", "`", false},  // 40 and 60 differ by the case bit, yet are no letters
      {"[", "{", false},
      {kHyo + ".jpg", kHyo + ".JPG", true},
      {"\x83\x6A", "\x83\x4A", false},  // ニ and カ: trail bytes j and J
      {"\x83\x4A", "\x83\x6A", false},
      {"\x82\x60", "\x82\x81", false},  // full-width Ａ and ａ are not ASCII
      {"a\x95", "A\x95", true},         // a lone lead byte at the end is one byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.other);
    EXPECT_EQ(cp932::EqualsIgnoringAsciiCase(c.text, c.other), c.equal);
  }
}

// A cut for a fixed buffer never leaves half a character at the end.
TEST(Cp932, WholeCharactersCutsOnACharacterBoundary) {
  struct Case {
    std::string text;
    std::size_t maxBytes;
    std::string expected;
  };
  const Case cases[] = {
      {"abcdef", 4, "abcd"},
      {"ab" + kHyo + "c", 3, "ab"},  // 表 would straddle the limit
      {"ab" + kHyo + "c", 4, "ab" + kHyo},
      {kSo + kHyo, 3, kSo},
      {"abc", 10, "abc"},
      {"abc", 0, ""},
      {"ab\x95", 3, "ab\x95"},  // a lead byte at the very end stands alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " " + std::to_string(c.maxBytes));
    EXPECT_EQ(std::string(cp932::WholeCharacters(c.text, c.maxBytes)), c.expected);
  }
}

TEST(Cp932, UpperCaseMapsWholeCharacters) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"c:\\img_0001.jpg", "C:\\IMG_0001.JPG"},
      {"\x82\x81\x82\x9A", "\x82\x60\x82\x79"},  // full-width a z -> A Z
      {"\x82\x60\x82\x79", "\x82\x60\x82\x79"},  // already upper
      {kHyo + "jpg", kHyo + "JPG"},              // the 5C trail byte is left alone
      {kSo + "abc", kSo + "ABC"},
      {"\x83\x6Apg", "\x83\x6APG"},                 // 6A ('j') as a trail byte stays
      {"\x83\xBF\x83\xD6", "\x83\x9F\x83\xB6"},     // Greek alpha omega
      {"\x84\x70\x84\x76\x84\x7E\x84\x80\x84\x91",  // Cyrillic a yo n o ya
       "\x84\x40\x84\x46\x84\x4E\x84\x4F\x84\x60"},
      {"\xFA\x40\xEE\xF8", "\x87\x54\x87\x5D"},  // small Roman numerals i, x
      {"\xB1\xDF\xA0", "\xB1\xDF\xA0"},          // half-width katakana and A0 are single bytes
      {"\x82\x81"
       "a\x82",
       "\x82\x60"
       "A\x82"},                 // a lead byte at the end is kept
      {"\x81\x40", "\x81\x40"},  // ideographic space
      // Characters with two encodings come back in the one Windows writes.
      {"\xED\x40\xED\xFC\xEE\xEC", "\xFA\x5C\xFB\x5B\xFC\x4B"},  // NEC-selected kanji -> IBM
      {"\xEE\xF9\xEE\xFA\xFA\x54", "\x81\xCA\xFA\x55\x81\xCA"},  // not sign, broken bar
      {"\x87\x90\x87\x9C\xFA\x5B", "\x81\xE0\x81\xBE\x81\xE6"},  // NEC row 13 -> JIS
      {"\xFA\x4A\xFA\x58", "\x87\x54\x87\x8A"},                  // IBM -> NEC row 13
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(cp932::UpperCase(c.in), c.out);
  }
}

}  // namespace
