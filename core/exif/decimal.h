// Numbers as the listing writes them: decimal digits with no locale, the same from glibc and from the
// Windows runtime.
#pragma once

#include <cstdint>
#include <string>

// Appends `value` in decimal.
void AppendInteger(std::string& out, std::int64_t value);

// Appends `value` with `decimals` digits after the point, exactly as std::to_chars in fixed form with
// that precision writes it: the double's own value rounded half to even, "-" on every negative one
// (-0.00 too), no exponent.
void AppendFixed(std::string& out, double value, int decimals);
