// Code page 932 (Shift_JIS as Windows has it) byte-string helpers.
//
// Every path, label and value in Kamvista is a CP932 byte string. A trail byte can be 0x5C ("表" is
// 95 5C, "ソ" is 83 5C), so searching for a backslash or an ASCII word byte by byte finds matches that
// are really the second half of a character. These helpers walk the string character by character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp932 {

// Windows' lead-byte ranges for code page 932 (IsDBCSLeadByteEx(932, b)).
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length in bytes of the character starting at text[i]: 2 for a lead byte with a trail byte after
// it, else 1. A lead byte at the very end stands alone.
inline std::size_t CharLength(std::string_view text, std::size_t i) {
  return (IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) ? 2 : 1;
}

// First position at or after `from` where `needle` occurs and which is a character boundary, or
// npos. An empty needle matches at `from` when that is a boundary.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from = 0);

inline bool Contains(std::string_view text, std::string_view needle) {
  return Find(text, needle) != std::string_view::npos;
}

// Position of the last real backslash character, or npos.
std::size_t FindLastBackslash(std::string_view text);

// The part after the last backslash, or the whole text when it has none.
std::string_view AfterLastBackslash(std::string_view text);

// The part after the last backslash without its last extension: the application name of an
// executable path.
std::string_view NameWithoutExtension(std::string_view path);

// The last extension of the part after the last backslash, with its dot ("C:\\a.b\\photo.JPEG" gives
// ".JPEG"), or empty when that part has no dot.
std::string_view Extension(std::string_view path);

// Whether text and other hold the same characters, an ASCII letter matching its other case. A
// double-byte character is compared whole: its trail byte is never folded, so "ニ" (83 6A) never
// matches "\x83J".
bool EqualsIgnoringAsciiCase(std::string_view text, std::string_view other);

// The longest start of text that is at most maxBytes long and ends on a character boundary: a cut
// that keeps whole characters, for fixed-size platform buffers.
std::string_view WholeCharacters(std::string_view text, std::size_t maxBytes);

// Upper-cases as CharUpperA does under code page 932: ASCII a-z, and the double-byte letters that
// have an upper-case form (full-width Latin, Greek, Cyrillic, small Roman numerals) mapped as whole
// characters. Like the system, which goes through Unicode, it also writes a character that code page
// 932 encodes twice in its preferred encoding. Every other byte, half-width katakana included, is
// kept.
std::string UpperCase(std::string_view text);

}  // namespace cp932
