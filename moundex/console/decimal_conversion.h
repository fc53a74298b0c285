// Conversion between doubles and decimal text, in one place: the standard
// library's floating-point <charconv> where it has one, else the C library's
// printf and strtod, which give the same digits (both are exact).
#pragma once

#include <string_view>

namespace moundex {

// Room for any text WriteScientific writes at a precision of up to 780.
inline constexpr int ScientificTextRoom = 800;

// `magnitude` (finite, not negative) as "d.ddd...e+XX" with `precision` digits
// after the point, rounded on its exact value; written from `first`, which has
// ScientificTextRoom characters of room. Returns the end of the text.
char* WriteScientific(double magnitude, int precision, char* first);

struct DecimalReading {
  double value = 0;
  // Too large for a double, or not 0 yet too small for any double but 0; the
  // value is then 0.
  bool outOfRange = false;
};

// The double nearest to `text`, digits with an optional point and an optional
// "e" exponent, as the program itself builds them.
DecimalReading ReadDecimal(std::string_view text);

// The two forms under their own names, so that both can be compared on the
// same machine.
namespace by_charconv {
char* WriteScientific(double magnitude, int precision, char* first);
DecimalReading ReadDecimal(std::string_view text);
}  // namespace by_charconv
namespace by_c_library {
char* WriteScientific(double magnitude, int precision, char* first);
DecimalReading ReadDecimal(std::string_view text);
}  // namespace by_c_library

}  // namespace moundex
