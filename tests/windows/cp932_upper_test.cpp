// Our code page 932 upper-casing must agree with the system's CharUpperA for every character: the
// viewer decides "is this a photo?" on the upper-cased path, and the dump tool and the tests use our
// portable version in its place.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/win_test_support.h"
#include "text/cp932.h"

namespace {

using wintest::SystemUpper;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
    out += ' ';
  }
  return out;
}

TEST(Cp932Upper, EverySingleByteCharacter) {
  ASSERT_EQ(GetACP(), 932u);
  for (int b = 1; b < 256; ++b) {
    if (cp932::IsLeadByte(static_cast<unsigned char>(b))) continue;
    const std::string text(1, static_cast<char>(b));
    EXPECT_EQ(Hex(cp932::UpperCase(text)), Hex(SystemUpper(text))) << b;
  }
}

TEST(Cp932Upper, EveryDoubleByteCharacter) {
  ASSERT_EQ(GetACP(), 932u);
  int differences = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      // Followed by a lower-case letter, so that a split character would show in the next byte too.
      const std::string text = {static_cast<char>(lead), static_cast<char>(trail), 'a'};
      wchar_t wide[4];
      if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text.data(), 2, wide, 4) != 1)
        continue;  // unassigned
      const std::string ours = cp932::UpperCase(text), system = SystemUpper(text);
      if (ours != system && ++differences <= 20)
        ADD_FAILURE() << Hex(text) << ": ours " << Hex(ours) << "system " << Hex(system);
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
