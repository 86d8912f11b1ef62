// What this system's iconv makes of code page 932, in tables that the build writes
// (tools/make_cp932_tables.cpp): kamvista-dump converts through them and needs no iconv at run time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cp932_tables {

// False when the C library has no CP932; the tables then hold nothing and text passes as it is.
extern const bool kKnown;

// One conversion packs up to three UTF-8 bytes (the first in the low byte), their number in bits 24-25
// and its kind in bits 28-29.
enum Kind : std::uint32_t { kInvalid = 0, kCharacter = 1, kLead = 2 };
constexpr Kind KindOf(std::uint32_t packed) { return static_cast<Kind>(packed >> 28 & 3); }
constexpr std::size_t LengthOf(std::uint32_t packed) { return packed >> 24 & 3; }

// Each byte on its own: a character, a lead byte, or a byte that begins none.
extern const std::uint32_t kBytes[256];
// By lead byte: 1 + its row in kPairs, which holds what the lead byte and each trail byte make (a
// character, or kInvalid when the pair is none); 0 for other bytes.
extern const std::uint32_t kPairRows[256];
extern const std::uint32_t kPairs[];

// The code points that convert, ascending, kFromUnicodeSize of them: the code point from bit 24 on,
// the number of its CP932 bytes in bits 16-17 (0 for one that the conversion drops, such as a
// language tag), and the bytes below them, a lead byte above its trail byte.
extern const std::uint64_t kFromUnicode[];
extern const std::size_t kFromUnicodeSize;

}  // namespace cp932_tables
