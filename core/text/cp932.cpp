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

// Position of a character in the run of trail bytes 40-7E, 80-FC that every lead byte has.
unsigned TrailIndex(unsigned char trail) { return trail < 0x80 ? trail - 0x40u : trail - 0x41u; }
unsigned char TrailAt(unsigned index) {
  return static_cast<unsigned char>(index < 63 ? 0x40 + index : 0x41 + index);
}

// Code page 932 encodes some characters twice or three times. The system upper-cases through
// Unicode, so a character comes back in the one encoding Windows writes for it: the NEC-selected
// IBM extensions (ED/EE) as IBM extensions (FA-FC), and NEC row 13 and IBM symbols that JIS X 0208
// also has as their JIS codes. Returns the encoding to write, or 0 to keep the character's own.
unsigned CanonicalDoubleByte(unsigned char lead, unsigned char trail) {
  if (lead == 0xED || (lead == 0xEE && trail <= 0xEC)) {
    // The 360 NEC-selected kanji are the IBM extension kanji in the same order, from FA 5C.
    const unsigned index = (lead - 0xEDu) * 188 + TrailIndex(trail) + TrailIndex(0x5C);
    return (0xFAu + index / 188) << 8 | TrailAt(index % 188);
  }
  if (lead == 0xEE) {
    if (trail >= 0xEF && trail <= 0xF8) return 0xFA40u + (trail - 0xEF);  // small Roman numerals
    if (trail == 0xF9) return 0x81CA;                                     // not sign
    if (trail >= 0xFA) return 0xFA55u + (trail - 0xFA);                   // broken bar, quotes
  }
  if (lead == 0x87) {
    switch (trail) {
      case 0x90: return 0x81E0;  // nearly equal
      case 0x91: return 0x81DF;  // identical
      case 0x92: return 0x81E7;  // integral
      case 0x95: return 0x81E3;  // square root
      case 0x96: return 0x81DB;  // up tack
      case 0x97: return 0x81DA;  // angle
      case 0x9A: return 0x81E6;  // because
      case 0x9B: return 0x81BF;  // intersection
      case 0x9C: return 0x81BE;  // union
    }
  }
  if (lead == 0xFA) {
    if (trail >= 0x4A && trail <= 0x53) return 0x8754u + (trail - 0x4A);  // Roman numerals I..X
    switch (trail) {
      case 0x54: return 0x81CA;  // not sign
      case 0x58: return 0x878A;  // parenthesised kabushiki
      case 0x59: return 0x8782;  // numero
      case 0x5A: return 0x8784;  // telephone
      case 0x5B: return 0x81E6;  // because
    }
  }
  return 0;
}

// Where the last extension of the file part begins (its dot), or npos.
std::size_t LastDot(std::string_view file) {
  // '.' is never a trail byte, but walking by characters keeps this correct without that argument.
  std::size_t lastDot = std::string_view::npos;
  for (std::size_t i = 0; i < file.size(); i += CharLength(file, i)) {
    if (file[i] == '.') lastDot = i;
  }
  return lastDot;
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

std::string_view NameWithoutExtension(std::string_view path) {
  const std::string_view file = AfterLastBackslash(path);
  return file.substr(0, LastDot(file));
}

std::string_view Extension(std::string_view path) {
  const std::string_view file = AfterLastBackslash(path);
  const std::size_t dot = LastDot(file);
  return dot == std::string_view::npos ? std::string_view() : file.substr(dot);
}

bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view other) {
  if (text.size() != other.size()) return false;
  const auto lower = [](unsigned char b) { return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b; };
  for (std::size_t i = 0; i < text.size();) {
    if (CharLength(text, i) == 2) {
      if (text.compare(i, 2, other, i, 2) != 0) return false;
      i += 2;
    } else {
      if (lower(static_cast<unsigned char>(text[i])) != lower(static_cast<unsigned char>(other[i])))
        return false;
      ++i;
    }
  }
  return true;
}

std::string_view WholeCharacters(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + CharLength(text, end);
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (CharLength(out, i) == 2) {
      const auto trail = static_cast<unsigned char>(out[i + 1]);
      unsigned replacement = UpperDoubleByte(b, trail);
      if (replacement == 0) replacement = CanonicalDoubleByte(b, trail);
      if (replacement != 0) {
        out[i] = static_cast<char>(replacement >> 8);
        out[i + 1] = static_cast<char>(replacement & 0xFF);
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
