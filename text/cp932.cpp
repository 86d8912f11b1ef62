#include "text/cp932.h"

namespace cp932 {
namespace {

// Upper-case form of one double-byte character (lead, trail), or 0 when it has none. The ranges are
// the CP932 rows of the lower-case letters whose Unicode upper-case form is also in code page 932.
unsigned UpperDoubleByte(unsigned char lead, unsigned char trail) {
  switch (lead) {
    case 0x82:  // full-width a-z (U+FF41..FF5A) -> A-Z (U+FF21..FF3A)
      if (trail >= 0x81 && trail <= 0x9A) return 0x8200u | (trail - 0x21);
      break;
    case 0x83:  // Greek alpha..omega (U+03B1..03C9) -> Alpha..Omega
      if (trail >= 0xBF && trail <= 0xD6) return 0x8300u | (trail - 0x20);
      break;
    case 0x84:  // Cyrillic a..ya (U+0430..044F, with yo at 84 76) -> A..YA; 84 7F is not a character
      if (trail >= 0x70 && trail <= 0x7E) return 0x8400u | (trail - 0x30);
      if (trail >= 0x80 && trail <= 0x91) return 0x8400u | (trail - 0x31);
      break;
    case 0xEE:  // small Roman numerals i..x, NEC-selected IBM row (U+2170..2179) -> NEC row 13
      if (trail >= 0xEF && trail <= 0xF8) return 0x8754u + (trail - 0xEF);
      break;
    case 0xFA:  // small Roman numerals i..x, IBM extension row -> the same NEC row 13 characters
      if (trail >= 0x40 && trail <= 0x49) return 0x8754u + (trail - 0x40);
      break;
  }
  return 0;
}

}  // namespace

std::size_t Find(std::string_view text, std::string_view needle, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  // i == text.size() is reached only by an empty needle, which then matches and returns.
  for (std::size_t i = 0; i + needle.size() <= text.size(); i += CharLength(text, i)) {
    if (i >= from && text.compare(i, needle.size(), needle) == 0) return i;
  }
  return std::string_view::npos;
}

std::size_t FindLastBackslash(std::string_view text) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
    if (text[i] == '\\') last = i;
  }
  return last;
}

std::string_view AfterLastBackslash(std::string_view text) {
  const std::size_t slash = FindLastBackslash(text);
  return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (CharLength(out, i) == 2) {
      if (const unsigned upper = UpperDoubleByte(b, static_cast<unsigned char>(out[i + 1]))) {
        out[i] = static_cast<char>(upper >> 8);
        out[i + 1] = static_cast<char>(upper & 0xFF);
      }
      i += 2;
    } else {
      if (b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - ('a' - 'A'));
      ++i;
    }
  }
  return out;
}

}  // namespace cp932
