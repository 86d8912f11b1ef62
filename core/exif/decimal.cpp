#include "exif/decimal.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMostExactDecimals = 9;
constexpr std::uint64_t kPowersOfTen[kMostExactDecimals + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
};

// `value` times 10^decimals rounded half to even, when that takes no more than 64 bits of arithmetic:
// a double is a whole number times a power of two, so the product's fraction is what the shift drops,
// known exactly. False for values too small or too large for it (and for infinities and NaNs).
bool ScaledUnits(double value, int decimals, std::uint64_t& units) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0 && mantissa == 0) {
    units = 0;
    return true;
  }
  if (biased == 0 || biased == 0x7FF) return false;  // subnormal, infinite or not a number
  mantissa |= std::uint64_t{1} << 52;
  int exponent = biased - 1075;  // value = mantissa * 2^exponent
  // Without its trailing zero bits a whole number, or one with few binary places, fits the product.
  for (; (mantissa & 0xFF) == 0 && exponent <= -8; exponent += 8) mantissa >>= 8;
  for (; (mantissa & 1) == 0 && exponent < 0; ++exponent) mantissa >>= 1;
  const std::uint64_t scale = kPowersOfTen[decimals];
  if (exponent >= 0) {
    if (exponent > 10 || (mantissa << exponent) > UINT64_MAX / scale) return false;
    units = (mantissa << exponent) * scale;
    return true;
  }
  const int shift = -exponent;
  if (shift > 63 || mantissa > UINT64_MAX / scale) return false;
  const std::uint64_t scaled = mantissa * scale;
  units = scaled >> shift;
  const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (units & 1) != 0)) ++units;
  return true;
}

}  // namespace

// Through to_chars rather than printf: no locale, and the same digits from glibc and from the Windows
// runtime.
void AppendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void AppendFixed(std::string& out, double value, int decimals) {
  // The general conversion costs more than the rest of a line's work; what the listing writes (a
  // fraction of 32-bit numbers to two places, say) takes a few integer operations.
  std::uint64_t units = 0;
  if (decimals >= 0 && decimals <= kMostExactDecimals && ScaledUnits(value, decimals, units)) {
    char text[48];  // written from the end: the digits after the point, the point, the rest, the sign
    char* at = text + sizeof text;
    for (int i = 0; i < decimals; ++i, units /= 10) *--at = static_cast<char>('0' + units % 10);
    if (decimals > 0) *--at = '.';
    do {
      *--at = static_cast<char>('0' + units % 10);
      units /= 10;
    } while (units != 0);
    if (std::signbit(value)) *--at = '-';
    out.append(at, text + sizeof text);
    return;
  }
  char digits[400];  // a double's integer part has at most 309 digits
  out.append(digits,
             std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr);
}
