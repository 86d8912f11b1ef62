// What a listing line may hold of a value's bytes: text without the bytes that would break the line
// or its columns, and bytes that are no text as their number and, when few, in hex, never raw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Turns every control byte (line feeds, carriage returns, TABs, the rest of 0x01-0x1F and 0x7F) from
// `from` on into a space: a value is one entry, one line, in the list, the copy and the dump alike.
// Code page 932 puts no such byte inside a character.
void MakeVisible(std::string& line, std::size_t from);

// Whether `bytes` read as text: some printable bytes (line breaks and TABs allowed), and after the
// first zero byte, if any, only zero bytes and spaces.
bool LooksLikeText(const std::uint8_t* bytes, std::size_t count);

// "(1,234 バイト)", and for up to kHexShown bytes the bytes themselves in hex: "(4 バイト) 08 09 0A 0B".
// `bytes` may be null for a count beyond kHexShown.
constexpr std::size_t kHexShown = 16;
void AppendByteCount(std::string& out, const std::uint8_t* bytes, std::uint32_t count);

// Appends JIS X 0208 text (two bytes a character, each 0x21-0x7E, as a UserComment coded "JIS"
// holds it) in code page 932, up to a zero byte; a pair outside the set ends it.
void AppendJisText(std::string& out, const std::uint8_t* bytes, std::size_t count);

// Drops the spaces a writer padded a text with at its end, from `from` on.
void TrimTrailingSpaces(std::string& line, std::size_t from);
