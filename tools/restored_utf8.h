// The UTF-8 of a listing line with the characters code page 932 lacks put back: the reader wrote a
// "?" for each, and noted where and for what (cp932::Substitution).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/cp932_unicode.h"

// Writes the UTF-8 of `line` into `out` from `at` on, as WriteUtf8FromCp932 does, but for the "?"
// at each of the substitutions from `begin` to `end` (the line's own, in the order of their bytes)
// the character it stands for. Returns where the UTF-8 ends.
std::size_t WriteRestoredUtf8(std::string_view line, const cp932::Substitution* begin,
                              const cp932::Substitution* end, std::string& out, std::size_t at);
