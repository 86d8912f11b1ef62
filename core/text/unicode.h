// UTF-8 and UTF-16 code units and code points, as Unicode defines them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unicode {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;

// The length of the UTF-8 character at `bytes` (`left` bytes there) and its code point in `c`; 0 when
// the bytes there begin none: a stray or cut byte, a longer form than the character needs, a
// surrogate, or beyond Unicode.
std::size_t DecodeUtf8(const std::uint8_t* bytes, std::size_t left, char32_t& c);

// Writes the UTF-8 of the code point `c` (at most 0x10FFFF, no surrogate) to `to`; returns its length,
// 1 to 4.
std::size_t EncodeUtf8(char32_t c, char* to);

constexpr bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
constexpr bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

}  // namespace unicode
