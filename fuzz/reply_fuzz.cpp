// A typed reply read as a number or as a text item: any line is refused or
// read, never read past; a number read is always one the program can use, and
// it is the value the C library reads from the same text (or the largest double,
// for a text the free format writes for it).
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "moundex/console/console_state.h"

namespace {

// The reply as strtod reads it: blanks around it dropped, the exponent letter D
// written E; an empty reply is 0.
void CheckAgainstLibrary(std::string_view line, double number) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    FUZZ_CHECK(number == 0);
    return;
  }
  std::string text(line.substr(first, line.find_last_not_of(' ') + 1 - first));
  for (char& c : text) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  char* end = nullptr;
  errno = 0;
  const double reference = std::strtod(text.c_str(), &end);
  FUZZ_CHECK(end == text.c_str() + text.size());
  // A text just above the largest double, up to the 16 digits the free format
  // writes for it, reads as the largest double, so that every number the
  // program writes reads back; anything larger is refused.
  if (std::isinf(reference)) {
    const long double wide = std::strtold(text.c_str(), nullptr);
    FUZZ_CHECK(std::fabs(wide) <= 1.797693134862316e308L);
    FUZZ_CHECK(number == std::copysign(DBL_MAX, reference));
    return;
  }
  // Values below the normal range may be read as 0.
  if (std::fabs(reference) < DBL_MIN) {
    FUZZ_CHECK(number == reference || number == 0);
  } else {
    FUZZ_CHECK(number == reference);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const auto number = moundex::ParseNumberReply(line);
  if (number) {
    FUZZ_CHECK(std::isfinite(*number));
    if (line.find('\0') == std::string_view::npos) CheckAgainstLibrary(line, *number);
  }
  FUZZ_CHECK(moundex::ParseNumberReply(line) == number);

  const auto text = moundex::ParseTextReply(line);
  if (text) FUZZ_CHECK(text->size() <= line.size() && line.find(*text) != std::string_view::npos);
  FUZZ_CHECK(moundex::ParseTextReply(line) == text);
  return 0;
}
