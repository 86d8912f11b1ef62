// The listing's decimal numbers against std::to_chars, whose digits the listing has always had: the
// quotients of whole numbers as the reader forms them, ties that round to even, and values outside
// the integer path.
#include "exif/decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string ToChars(double value, int decimals) {
  // Room for the longest text asked for: the largest double has 309 digits before the point, and a
  // failure report adds a sign, the point and 30 places.
  char digits[400];
  return std::string(
      digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr);
}

std::string Fixed(double value, int decimals) {
  std::string out = "<";  // what is there already stays
  AppendFixed(out, value, decimals);
  return out;
}

// The first value whose digits differ, to keep a failure's report short.
::testing::AssertionResult SameAsToChars(double value, int decimals) {
  const std::string expected = "<" + ToChars(value, decimals);
  const std::string got = Fixed(value, decimals);
  if (got == expected) return ::testing::AssertionSuccess();
  // Thirty places show on which side of a tie the value really lies: 2.675 is stored as
  // 2.67499..., so 2.67 is right for two places.
  return ::testing::AssertionFailure()
         << ToChars(value, 30) << " to " << decimals << " places: " << got << " instead of " << expected;
}

constexpr int kDecimals[] = {0, 1, 2, 6};

// Denominators that are powers of two give exact ties, such as 1/8 = 0.125 at two places; most
// others give values that only come near one.
TEST(Decimal, QuotientsOfSmallNumbers) {
  for (std::int64_t denominator = 1; denominator <= 200; ++denominator) {
    for (std::int64_t numerator = -600; numerator <= 600; ++numerator) {
      const double value = static_cast<double>(numerator) / static_cast<double>(denominator);
      for (int decimals : kDecimals) ASSERT_TRUE(SameAsToChars(value, decimals));
    }
  }
}

TEST(Decimal, QuotientsOf32BitNumbers) {
  std::uint32_t state = 12345;
  // Unsigned arithmetic wraps at 2^32, and the fixed seed gives the same pairs on every run, so a
  // failure can be repeated.
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (int i = 0; i < 100000; ++i) {
    // The shift by 0 to 31 bits spreads the denominators over all magnitudes. It can also leave 0,
    // which is skipped.
    const std::uint32_t a = next(), b = next() >> (next() % 32);
    if (b == 0) continue;
    const double unsignedValue = static_cast<double>(a) / static_cast<double>(b);
    // The same bits read as signed, so 0xFFFFFFFF becomes -1. Both are converted to double before
    // dividing, so the smallest integer over -1 can't overflow.
    const double signedValue =
        static_cast<double>(static_cast<std::int32_t>(a)) / static_cast<double>(static_cast<std::int32_t>(b));
    for (int decimals : kDecimals) {
      ASSERT_TRUE(SameAsToChars(unsignedValue, decimals));
      ASSERT_TRUE(SameAsToChars(signedValue, decimals));
    }
  }
}

TEST(Decimal, TiesEdgesAndValuesBeyondTheIntegerPath) {
  // Several literals are not the number they spell: 1.005 and 2.675 are stored just below the tie,
  // and 9007199254740993 becomes 2^53. The powers of two sit at the limits of a double's exact
  // integers and of 64-bit integers. Infinities and NaN are compared as text, so NaN needs no
  // special case.
  const double values[] = {0.0,
                           -0.0,
                           0.5,
                           1.5,
                           2.5,
                           -2.5,
                           0.125,
                           0.375,
                           -0.125,
                           0.005,
                           0.015,
                           1.005,
                           2.675,
                           0.05,
                           0.25,
                           0.75,
                           -0.001,
                           -0.004,
                           4294967295.0,
                           4294967295.5,
                           9007199254740993.0,
                           1e15 + 0.5,
                           1e18,
                           1e19,
                           std::ldexp(1.0, 53),
                           std::ldexp(1.0, 63),
                           std::ldexp(1.0, 64),
                           std::ldexp(1.0, -60),
                           std::ldexp(1.0, -64),
                           std::ldexp(3.0, -64),
                           1e300,
                           -1e300,
                           1e-300,
                           5e-324,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double value : values) {
    for (int decimals = 0; decimals <= 12; ++decimals) EXPECT_TRUE(SameAsToChars(value, decimals));
  }
  // Halves land on the even neighbour, as they do in to_chars; literal outputs guard the comparison.
  EXPECT_EQ(Fixed(0.125, 2), "<0.12");
  // 0.375 lies exactly between 0.37 and 0.38 and goes up to the even 8, where 0.125 went down to
  // the even 2.
  EXPECT_EQ(Fixed(0.375, 2), "<0.38");
  EXPECT_EQ(Fixed(2.5, 0), "<2");
  // Negative zero keeps its sign.
  EXPECT_EQ(Fixed(-0.0, 2), "<-0.00");
  EXPECT_EQ(Fixed(72.0, 2), "<72.00");
  EXPECT_EQ(Fixed(1.0 / 3, 6), "<0.333333");
}

TEST(Decimal, Integers) {
  // INT64_MIN is the delicate one: its magnitude doesn't fit in an int64_t, so it can't simply be
  // negated and printed after a minus sign.
  const std::int64_t values[] = {0, 7, -7, 65535, 4294967295, -2147483648, INT64_MAX, INT64_MIN};
  for (std::int64_t value : values) {
    std::string out = "<";
    AppendInteger(out, value);
    EXPECT_EQ(out, "<" + std::to_string(value));
  }
}

}  // namespace
