// A typed reply read as a number or as a text item: any line is refused or
// read, never read past, and a number read is always one the program can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "moundex/console/console_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const auto number = moundex::ParseNumberReply(line);
  if (number) FUZZ_CHECK(std::isfinite(*number));
  FUZZ_CHECK(moundex::ParseNumberReply(line) == number);

  const auto text = moundex::ParseTextReply(line);
  if (text) FUZZ_CHECK(text->size() <= line.size() && line.find(*text) != std::string_view::npos);
  FUZZ_CHECK(moundex::ParseTextReply(line) == text);
  return 0;
}
