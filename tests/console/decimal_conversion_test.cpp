// The two forms of decimal conversion give the same digits and values, so the
// browser build (which has only the C library's form) prints what this one does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "moundex/console/decimal_conversion.h"

namespace moundex {
namespace {

#if defined(__cpp_lib_to_chars)

// Runs two implementations of decimal conversion side by side and requires identical results,
// first on chosen edge values and then on 4000 pseudo-random ones from a fixed seed, so a failure
// can be repeated. Writing is compared as text, where the returned length marks the end of the
// buffer's contents, and reading as a value with its range flag. The comparisons are compiled only
// where the standard library offers floating-point charconv; the last test runs in every build.
std::string Scientific(char* (*write)(double, int, char*), double value, int precision) {
  char text[ScientificTextRoom];
  return std::string(text, write(value, precision, text));
}

void ExpectSameScientific(double value, int precision) {
  EXPECT_EQ(Scientific(by_charconv::WriteScientific, value, precision),
            Scientific(by_c_library::WriteScientific, value, precision))
      << value << " at precision " << precision;
}

void ExpectSameReading(const std::string& text) {
  const DecimalReading standard = by_charconv::ReadDecimal(text);
  const DecimalReading c = by_c_library::ReadDecimal(text);
  EXPECT_EQ(standard.outOfRange, c.outOfRange) << text;
  // Compares bits, because == would accept -0 for +0.
  EXPECT_EQ(std::memcmp(&standard.value, &c.value, sizeof(double)), 0)
      << text << ": " << standard.value << " against " << c.value;
}

TEST(DecimalConversion, BothFormsWriteTheSameDigits) {
  const double values[] = {0,
                           1,
                           0.15,
                           1.0 / 3.0,
                           2.5,
                           0.125,
                           1e-5,
                           9.99999883788405E-06,
                           1e300,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           192.50048828125,
                           0.0010000000474974513,
                           123456789012345678.0};
  for (const double value : values) {
    // A double has at most 767 significant decimal digits, so precision 780 asks for the full
    // exact value and zeros after it.
    for (const int precision : {0, 1, 3, 15, 16, 19, 40, 780}) ExpectSameScientific(value, precision);
  }
  std::mt19937_64 random(20270104);
  for (int i = 0; i < 4000; ++i) {
    double value = 0;
    do {
      // Clears the sign bit, so only non-negative values are tried; the loop draws again on an
      // infinity or NaN.
      const std::uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFull;
      std::memcpy(&value, &bits, sizeof value);
    } while (!std::isfinite(value));
    ExpectSameScientific(value, static_cast<int>(random() % 24));
  }
}

TEST(DecimalConversion, BothFormsReadTheSameValues) {
  // Includes both range limits: 1.79769313486231581e308 lies just past the halfway point above the
  // largest double, and 2e-324 is under half the smallest one.
  const char* texts[] = {"0e0",
                         "1e0",
                         "1.5e0",
                         ".5e1",
                         "000.5e-3",
                         "1e-310",
                         "4.9e-324",
                         "2e-324",
                         "1e-400",
                         "1.8e308",
                         "1.7976931348623157e308",
                         "1.79769313486231581e308",
                         "0e999",
                         "1.e5",
                         "9.99999883788405e-6",
                         "123456789012345678901234567890e-10"};
  for (const char* text : texts) ExpectSameReading(text);
  std::mt19937_64 random(104);
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    const int digits = 1 + static_cast<int>(random() % 20);
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    // The point may land anywhere, including before the first digit or after the last.
    text.insert(random() % (text.size() + 1), ".");
    // Exponents run from -350 to 349, enough to pass both ends of the range.
    text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
    ExpectSameReading(text);
  }
}

#endif

// Overflow gives 0 rather than infinity, so only the flag tells it from a true zero.
TEST(DecimalConversion, OutOfRangeReadsAsZero) {
  for (const char* text : {"1e400", "2e-324"}) {
    const DecimalReading reading = ReadDecimal(text);
    EXPECT_TRUE(reading.outOfRange) << text;
    EXPECT_EQ(reading.value, 0) << text;
  }
}

}  // namespace
}  // namespace moundex
