// The free number format and the three pictures of the tables on arbitrary
// doubles: nothing thrown, a bounded text of printable characters, and the same
// text every time. A fourth picture taken from the input tries other fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "moundex/console/text_console.h"

namespace {

// The results table row, the stream table row and the stream total.
constexpr std::string_view ResultsRowPicture = " ########.###     #########.###        ####.###";
constexpr std::string_view StreamRowPicture = "    ######.#  ###.###     #####.#";
constexpr std::string_view StreamTotalPicture = "TOTAL DISCHARGE = +#.#####^^^^ CUBIC FT./DAY";

// The widest free-format number: sign, 16 digits, point, "D", sign, 3 digits.
constexpr std::size_t LongestNumberText = 23;
// A field widens by at most a "%", its sign and the exponent form "D+308".
constexpr std::size_t LongestFieldGrowth = 12;

bool Printable(const std::string& text) {
  for (const char c : text) {
    if (c < ' ' || c > '~') return false;
  }
  return true;
}

// Three numbers use at most three fields and three passes over the picture.
std::string CheckedPicture(std::string_view picture, double a, double b, double c) {
  const std::string text = moundex::FormatPicture(picture, {a, b, c});
  FUZZ_CHECK(text.size() <= 3 * (picture.size() + LongestFieldGrowth));
  FUZZ_CHECK(moundex::FormatPicture(picture, {a, b, c}) == text);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  double numbers[3] = {0, 0, 0};
  const std::size_t numberBytes = size < sizeof numbers ? size : sizeof numbers;
  std::memcpy(numbers, data, numberBytes);
  // Whatever follows the numbers is a picture of its own (kept short).
  std::string_view extraPicture(reinterpret_cast<const char*>(data) + numberBytes, size - numberBytes);
  extraPicture = extraPicture.substr(0, 64);

  for (const double number : numbers) {
    const std::string text = moundex::NumberText(number);
    FUZZ_CHECK(!text.empty() && text.size() <= LongestNumberText && Printable(text));
    FUZZ_CHECK(moundex::NumberText(number) == text);
  }
  for (const std::string_view picture : {ResultsRowPicture, StreamRowPicture, StreamTotalPicture}) {
    FUZZ_CHECK(Printable(CheckedPicture(picture, numbers[0], numbers[1], numbers[2])));
  }
  CheckedPicture(extraPicture, numbers[0], numbers[1], numbers[2]);
  return 0;
}
