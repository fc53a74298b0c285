// The free number format and the three pictures of the tables on arbitrary
// doubles: nothing thrown, a bounded text of printable characters, the same
// text every time, and a finite number's text read back as a finite number (as
// a run file is). A fourth picture taken from the input tries other fields.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// A number as its significant digits (no leading or trailing zeros) and the
// power of ten of the first.
struct Significant {
  std::string digits;
  int exponent = 0;
  bool operator==(const Significant&) const = default;
};

Significant Trimmed(std::string digits, int exponentOfFirst) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {};
  digits.erase(0, first);
  digits.erase(digits.find_last_not_of('0') + 1);
  return {digits, exponentOfFirst - static_cast<int>(first)};
}

// The free format's digits worked out the slow way: the exact decimal value of
// the double, cut after 16 significant digits and rounded up on a 17th of 5 or more.
Significant ReferenceDigits(double magnitude) {
  char buffer[1600];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 780).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  digits.resize(17, '0');
  const bool up = digits[16] >= '5';
  digits.resize(16);
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      ++exponent;
    }
  }
  return Trimmed(digits, exponent);
}

// The digits a free-format text shows: " 1.5D+20", "-.00025", " 12.5" or " 3000".
Significant ShownDigits(std::string_view text) {
  const std::size_t letter = text.find('D');
  const std::string_view mantissa =
      text.substr(1, letter == std::string_view::npos ? std::string_view::npos : letter - 1);
  const std::size_t point = mantissa.find('.');
  const std::size_t integerDigits = point == std::string_view::npos ? mantissa.size() : point;
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits += c;
  }
  int exponent = static_cast<int>(integerDigits) - 1;
  if (letter != std::string_view::npos) exponent += std::atoi(std::string(text.substr(letter + 1)).c_str());
  return Trimmed(digits, exponent);
}

// The digits a fixed field with `decimals` decimals must show, worked out the
// slow way: the exact decimal value, cut after those decimals and rounded up on
// a next digit of 5 or more; no leading zeros ("" for zero).
std::string ReferenceFixedDigits(double magnitude, int decimals) {
  static char buffer[1500];  // every double has at most 1074 decimals
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 1074).ptr;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t point = text.find('.');
  std::string digits =
      std::string(text.substr(0, point)) + std::string(text.substr(point + 1, static_cast<std::size_t>(decimals)));
  const bool up = text[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return digits;
}

// The digits of a fixed field's text ("  -12.500", "%123456789.000"), without
// leading zeros.
std::string ShownFixedDigits(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  return digits;
}

// Each fixed field of the three pictures on its own, with its decimals.
struct FixedField {
  std::string_view picture;
  int decimals;
};
constexpr FixedField FixedFields[] = {
    {"########.###", 3}, {"#########.###", 3}, {"####.###", 3}, {"######.#", 1}, {"###.###", 3}};

void CheckFixedFields(double number) {
  if (!std::isfinite(number)) return;
  for (const FixedField& field : FixedFields) {
    const std::string text = moundex::FormatPicture(field.picture, {number});
    if (text.find('D') != std::string::npos) continue;  // too wide: the exponent form
    FUZZ_CHECK(ShownFixedDigits(text) == ReferenceFixedDigits(std::fabs(number), field.decimals));
  }
}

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
    if (std::isfinite(number) && number != 0) {
      FUZZ_CHECK(text[0] == (number < 0 ? '-' : ' '));
      FUZZ_CHECK(ShownDigits(text) == ReferenceDigits(std::fabs(number)));
    }
    if (std::isfinite(number)) {
      const moundex::LeadingNumber back = moundex::ReadLeadingNumber(std::string_view(text).substr(text[0] == ' '));
      FUZZ_CHECK(back.length == text.size() - (text[0] == ' ') && !back.outOfRange && std::isfinite(back.value));
    }
    CheckFixedFields(number);
  }
  for (const std::string_view picture : {ResultsRowPicture, StreamRowPicture, StreamTotalPicture}) {
    FUZZ_CHECK(Printable(CheckedPicture(picture, numbers[0], numbers[1], numbers[2])));
  }
  CheckedPicture(extraPicture, numbers[0], numbers[1], numbers[2]);
  return 0;
}
