// The Windows the tests run on must behave like a Japanese one: every string the viewer handles is
// code page 932, and the ANSI functions only treat double-byte characters as such when the process
// code page is 932. Under Wine that depends on the locale scripts/wine-run sets; if it is lost, every
// other Windows result means little, so these fail first and say why.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Platform, AnsiCodePageIsJapanese) {
  ASSERT_EQ(GetACP(), 932u) << "the process code page is not 932: run under LANG=ja_JP.UTF-8 "
                               "(scripts/wine-run) with the ja_JP.UTF-8 locale generated (scripts/setup)";
}

TEST(Platform, LeadBytesAreThoseOfCodePage932) {
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0x95));
  EXPECT_TRUE(IsDBCSLeadByte(0xE0));
  EXPECT_TRUE(IsDBCSLeadByte(0xFC));
  EXPECT_FALSE(IsDBCSLeadByte('A'));
  EXPECT_FALSE(IsDBCSLeadByte(0xA0));  // half-width katakana range starts at 0xA1: single bytes
  EXPECT_FALSE(IsDBCSLeadByte(0xB1));
}

TEST(Platform, AnsiTextDecodesAsCodePage932) {
  const char text[] = "\x95\x5C\x8E\xA6";  // 表示
  wchar_t wide[8] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 8), 3);
  EXPECT_EQ(wide[0], L'\x8868');
  EXPECT_EQ(wide[1], L'\x793A');
}

// The trail byte of 表 is the backslash; upper-casing must leave the pair alone.
TEST(Platform, CharUpperKeepsDoubleByteCharacterWhole) {
  char name[] = "\x95\x5Cjpg";  // 表jpg
  CharUpperA(name);
  EXPECT_EQ(std::string(name), std::string("\x95\x5CJPG"));
}

// The trail byte of 病 is 'a': upper-casing byte by byte would turn it into another character.
TEST(Platform, CharUpperLeavesLowerCaseTrailByte) {
  char name[] = "\x95\x61.jpg";  // 病.jpg
  CharUpperA(name);
  EXPECT_EQ(std::string(name), std::string("\x95\x61.JPG"));

  char single[] = "\x95\x61";
  CharUpperBuffA(single, 2);
  EXPECT_EQ(std::string(single), std::string("\x95\x61"));
}

}  // namespace
