// The free numeric format and the picture formats. Both round half up on the
// exact decimal value of the double, so a printed number never depends on how a
// library happens to round its own conversions.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "moundex/console/text_console.h"

namespace moundex {

namespace {

// Digits of a positive value as d1 d2 d3 ... with d1 at 10^exponent.
struct DecimalDigits {
  std::string digits;
  int exponent = 0;
};

// A double has at most 767 significant decimal digits, so a conversion with more
// than that is exact.
constexpr int ExactPrecision = 780;
// Extra digits asked for beyond those needed; a conversion rounds only at its last
// digit, so the wanted digits are exact unless the extra ones are all 0 or all 9.
constexpr int GuardDigits = 24;

DecimalDigits ScientificDigits(double magnitude, int precision) {
  std::array<char, 2 * ExactPrecision> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, precision);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t exponentAt = text.find('e');
  DecimalDigits out;
  for (char c : text.substr(0, exponentAt)) {
    if (c != '.') out.digits += c;
  }
  out.exponent = std::atoi(std::string(text.substr(exponentAt + 1)).c_str());
  return out;
}

// The first `count` significant digits of the exact value, truncated.
DecimalDigits ExactLeadingDigits(double magnitude, int count) {
  DecimalDigits quick = ScientificDigits(magnitude, count - 1 + GuardDigits);
  const std::string_view guard = std::string_view(quick.digits).substr(static_cast<std::size_t>(count));
  const bool mayHaveCarried = guard.find_first_not_of('9') == std::string_view::npos ||
                              guard.find_first_not_of('0') == std::string_view::npos;
  if (mayHaveCarried) {
    quick = ScientificDigits(magnitude, count - 1 > ExactPrecision ? count - 1 : ExactPrecision);
    if (quick.digits.size() < static_cast<std::size_t>(count)) quick.digits.resize(static_cast<std::size_t>(count), '0');
  }
  quick.digits.resize(static_cast<std::size_t>(count));
  return quick;
}

// Adds one unit in the last digit; returns true when the carry ran off the front.
bool IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// `count` significant digits of a positive value, a 5 in the first dropped digit
// rounding up.
DecimalDigits RoundSignificant(double magnitude, int count) {
  DecimalDigits value = ExactLeadingDigits(magnitude, count + 1);
  const bool roundUp = value.digits.back() >= '5';
  value.digits.pop_back();
  if (roundUp && IncrementDigits(value.digits)) {
    value.digits.insert(value.digits.begin(), '1');
    value.digits.pop_back();
    ++value.exponent;
  }
  return value;
}

// The value times 10^decimals, rounded half up to an integer, as its digits.
std::string RoundToDecimals(double magnitude, int decimals) {
  if (magnitude == 0) return "0";
  const int exponent = ExactLeadingDigits(magnitude, 1).exponent;
  const int kept = exponent + 1 + decimals;
  if (kept < 0) return "0";
  const DecimalDigits value = ExactLeadingDigits(magnitude, kept + 1);
  std::string digits = value.digits.substr(0, static_cast<std::size_t>(kept));
  if (value.digits.back() >= '5' && IncrementDigits(digits)) digits.insert(digits.begin(), '1');
  if (digits.empty()) digits = "0";
  return digits;
}

std::string ExponentDigits(int exponent) {
  std::string text = exponent < 0 ? "-" : "+";
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() < 2) text += '0';
  return text + digits;
}

// A mantissa with `before` digits before the point and `after` after it, then
// "D" and the exponent (double precision numbers carry the letter D).
std::string MantissaAndExponent(double magnitude, int before, int after, bool point) {
  const int significant = before + after;
  std::string digits(static_cast<std::size_t>(significant), '0');
  int exponent = 0;
  if (magnitude != 0) {
    const DecimalDigits value = RoundSignificant(magnitude, significant);
    digits = value.digits;
    exponent = value.exponent - (before - 1);
  }
  std::string text = digits.substr(0, static_cast<std::size_t>(before));
  if (point) text += '.';
  text += digits.substr(static_cast<std::size_t>(before));
  return text + "D" + ExponentDigits(exponent);
}

// One numeric field of a picture: [+] #...# [. #...#] [^^^^].
struct PictureField {
  bool plus = false;
  int before = 0;
  bool point = false;
  int after = 0;
  bool exponent = false;
  std::size_t length = 0;
};

bool IsHash(std::string_view picture, std::size_t at) { return at < picture.size() && picture[at] == '#'; }

// The field starting at `at`, or one of length 0 when a literal character stands there.
PictureField FieldAt(std::string_view picture, std::size_t at) {
  PictureField field;
  std::size_t i = at;
  if (picture[i] == '+' && (IsHash(picture, i + 1) || (i + 1 < picture.size() && picture[i + 1] == '.' && IsHash(picture, i + 2)))) {
    field.plus = true;
    ++i;
  }
  const bool startsField = IsHash(picture, i) || (i < picture.size() && picture[i] == '.' && IsHash(picture, i + 1));
  if (!startsField) return PictureField{};
  while (IsHash(picture, i)) {
    ++field.before;
    ++i;
  }
  if (i < picture.size() && picture[i] == '.') {
    field.point = true;
    ++i;
    while (IsHash(picture, i)) {
      ++field.after;
      ++i;
    }
  }
  if (picture.substr(i, 4) == "^^^^") {
    field.exponent = true;
    i += 4;
  }
  field.length = i - at;
  return field;
}

std::string SignText(const PictureField& field, bool negative) {
  if (field.plus) return negative ? "-" : "+";
  return negative ? "-" : "";
}

std::string FormatExponentField(const PictureField& field, double number) {
  const bool negative = number < 0;
  // Without a leading "+" the sign (a blank or "-") takes one digit position.
  int before = field.plus ? field.before : std::max(field.before - 1, 0);
  if (before + field.after == 0) before = 1;
  std::string sign = field.plus ? SignText(field, negative) : (negative ? "-" : (field.before > 0 ? " " : ""));
  return sign + MantissaAndExponent(std::fabs(number), before, field.after, field.point);
}

std::string FormatFixedField(const PictureField& field, double number) {
  const bool negative = number < 0;
  std::string digits = RoundToDecimals(std::fabs(number), field.after);
  const std::size_t decimals = static_cast<std::size_t>(field.after);
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  std::string integerPart = digits.substr(0, digits.size() - decimals);
  const std::string fraction = digits.substr(digits.size() - decimals);
  if (integerPart == "0") integerPart.clear();

  const std::string sign = SignText(field, negative);
  const std::size_t positions = static_cast<std::size_t>(field.before + (field.plus ? 1 : 0));
  if (integerPart.empty() && sign.size() < positions) integerPart = "0";
  const std::string text = sign + integerPart + (field.point ? "." + fraction : "");
  const std::size_t needed = sign.size() + integerPart.size();
  if (needed <= positions) return std::string(positions - needed, ' ') + text;
  if (needed - positions <= 4) return "%" + text;
  // Too wide even for four more positions: "%", the sign when shown, one digit
  // before the point, the field's decimals after it, then "D" and the exponent.
  return "%" + sign + MantissaAndExponent(std::fabs(number), 1, field.after, field.point);
}

// NaN or an infinity has no digits: its name, signed as the field signs numbers,
// right-aligned in the field's width so that table columns stay in line.
std::string FormatNonFiniteField(const PictureField& field, double number) {
  std::string name = std::isnan(number) ? "NaN" : SignText(field, number < 0) + "Inf";
  if (name.size() < field.length) name.insert(0, field.length - name.size(), ' ');
  return name;
}

std::string FormatField(const PictureField& field, double number) {
  if (!std::isfinite(number)) return FormatNonFiniteField(field, number);
  return field.exponent ? FormatExponentField(field, number) : FormatFixedField(field, number);
}

}  // namespace

std::string NumberText(double number) {
  if (std::isnan(number)) return " NaN";
  if (std::isinf(number)) return number > 0 ? " Inf" : "-Inf";
  if (number == 0) return " 0";  // negative zero too
  const std::string sign = number < 0 ? "-" : " ";
  DecimalDigits value = RoundSignificant(std::fabs(number), 16);
  value.digits.erase(value.digits.find_last_not_of('0') + 1);
  const int n = static_cast<int>(value.digits.size());
  const int e = value.exponent - (n - 1);  // the number is digits x 10^e

  if (std::abs(e) > 16 || e + n > 16) {
    std::string text = sign + value.digits.substr(0, 1);
    if (n > 1) text += "." + value.digits.substr(1);
    return text + "D" + ExponentDigits(value.exponent);
  }
  if (e >= 0) return sign + value.digits + std::string(static_cast<std::size_t>(e), '0');
  const int integerDigits = n + e;
  if (integerDigits > 0) {
    const auto split = static_cast<std::size_t>(integerDigits);
    return sign + value.digits.substr(0, split) + "." + value.digits.substr(split);
  }
  return sign + "." + std::string(static_cast<std::size_t>(-integerDigits), '0') + value.digits;
}

std::string FormatPicture(std::string_view picture, std::initializer_list<double> numbers) {
  std::string out;
  const double* next = numbers.begin();
  bool pictureHasField = false;
  std::size_t i = 0;
  for (;;) {
    if (i == picture.size()) {
      // Numbers left over go through the picture again from its start.
      if (next == numbers.end() || !pictureHasField) break;
      i = 0;
    }
    const PictureField field = FieldAt(picture, i);
    if (field.length == 0) {
      out += picture[i++];
      continue;
    }
    pictureHasField = true;
    if (next == numbers.end()) break;
    out += FormatField(field, *next++);
    i += field.length;
  }
  return out;
}

}  // namespace moundex
