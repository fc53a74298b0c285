#include "moundex/console/decimal_conversion.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace moundex {

// libstdc++ has floating-point <charconv> and says so; the libc++ of the
// browser build has neither, and takes the C library's form.
#if defined(__cpp_lib_to_chars)
#define MOUNDEX_FLOATING_CHARCONV 1

namespace by_charconv {

char* WriteScientific(double magnitude, int precision, char* first) {
  return std::to_chars(first, first + ScientificTextRoom, magnitude, std::chars_format::scientific, precision).ptr;
}

DecimalReading ReadDecimal(std::string_view text) {
  DecimalReading reading;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), reading.value);
  if (result.ec == std::errc::result_out_of_range) reading = {0, true};
  return reading;
}

}  // namespace by_charconv
#endif

namespace by_c_library {

char* WriteScientific(double magnitude, int precision, char* first) {
  const int written = std::snprintf(first, ScientificTextRoom, "%.*e", precision, magnitude);
  return first + (written < 0 ? 0 : written < ScientificTextRoom ? written : ScientificTextRoom - 1);
}

// strtod also reports ERANGE for a value that lands among the subnormals; only
// an infinity or a 0 from digits that are not all 0 is out of range.
DecimalReading ReadDecimal(std::string_view text) {
  const std::string terminated(text);
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(terminated.c_str(), &end);
  const bool outOfRange = std::isinf(value) || (value == 0 && errno == ERANGE);
  if (outOfRange) return {0, true};
  return {value, false};
}

}  // namespace by_c_library

#ifdef MOUNDEX_FLOATING_CHARCONV
char* WriteScientific(double magnitude, int precision, char* first) {
  return by_charconv::WriteScientific(magnitude, precision, first);
}
DecimalReading ReadDecimal(std::string_view text) { return by_charconv::ReadDecimal(text); }
#else
char* WriteScientific(double magnitude, int precision, char* first) {
  return by_c_library::WriteScientific(magnitude, precision, first);
}
DecimalReading ReadDecimal(std::string_view text) { return by_c_library::ReadDecimal(text); }
#endif

}  // namespace moundex
