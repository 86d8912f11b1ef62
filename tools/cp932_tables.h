// What this system's iconv makes of code page 932, in tables that the build writes
// (tools/make_cp932_tables.cpp): kamvista-dump converts through them and needs no iconv at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cp932_tables {

// False when the C library has no CP932; the tables then hold nothing and text passes as it is.
extern const bool kKnown;

// One step of the conversion: up to three UTF-8 bytes (the first in the low byte), their number in
// bits 24-25, and the number of CP932 bytes they stand for in bits 26-27. A byte, or a lead byte and
// the byte after it, that begins no character stands for that one byte, written as U+FFFD.
constexpr std::uint32_t Step(std::uint32_t utf8, std::uint32_t length, std::uint32_t advance) {
  return utf8 | length << 24 | advance << 26;
}
constexpr std::uint32_t kReplacement = Step(0xBDBFEF, 3, 1);  // EF BF BD
constexpr std::size_t LengthOf(std::uint32_t step) { return step >> 24 & 3; }
constexpr std::size_t AdvanceOf(std::uint32_t step) { return step >> 26 & 3; }
// In kBytes: a lead byte, whose step depends on the next byte. Without that bit, the step of a lead
// byte that ends the text.
constexpr std::uint32_t kLeadBit = 1u << 31;

// By byte: its step.
extern const std::uint32_t kBytes[256];
// By lead byte: 1 + its row in kPairs, which holds the step of the lead byte and each trail byte;
// 0 for other bytes.
extern const std::uint32_t kPairRows[256];
extern const std::uint32_t kPairs[];

// The code points that convert, ascending, kFromUnicodeSize of them: the code point from bit 24 on,
// the number of its CP932 bytes in bits 16-17 (0 for one that the conversion drops, such as a
// language tag), and the bytes below them, a lead byte above its trail byte.
extern const std::uint64_t kFromUnicode[];
extern const std::size_t kFromUnicodeSize;

}  // namespace cp932_tables
