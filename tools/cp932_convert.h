// Code page 932 to UTF-8 and back, exactly as this system's iconv converts a whole text, through the
// tables the build asked iconv for (tools/cp932_tables.h). Not on Windows, whose own conversion the
// dump uses there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Writes the UTF-8 of `text` into `out` from `at` on (`out` grows when it is too short; what it holds
// past the end may be overwritten); returns where the UTF-8 ends. A byte that begins no character
// becomes U+FFFD and the next byte is read afresh.
std::size_t WriteUtf8(std::string_view text, std::string& out, std::size_t at);

// The CP932 bytes of the UTF-8 `text`. A byte that begins no UTF-8 character, or a character that
// code page 932 does not have, becomes "?" for each of its bytes.
std::string Cp932FromUtf8(const std::string& text);
