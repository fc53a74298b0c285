// The free numeric format and the picture formats. Both round half up on the
// exact decimal value of the double, so a printed number never depends on how a
// library happens to round its own conversions.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "moundex/console/decimal_conversion.h"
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
constexpr int GuardDigits = 4;
// The conversion text: the digits, a point after the first, "e", sign, exponent.
constexpr int ConversionRoom = ScientificTextRoom;
static_assert(ConversionRoom >= ExactPrecision + 16);

// The scientific conversion of `magnitude` with `precision` digits after the
// point, into `buffer`; returns its end.
char* Convert(double magnitude, int precision, char* buffer) {
  return WriteScientific(magnitude, precision, buffer);
}

// Significant digit i (from 0) of a conversion text; the point follows digit 0.
char DigitOf(const char* text, int i) { return text[i == 0 ? 0 : i + 1]; }

// How many significant digits a conversion text holds, and its power of ten.
int DigitCountOf(const char* text, const char* end) {
  const char* e = end;
  while (*--e != 'e') {
  }
  return e - text > 1 ? static_cast<int>(e - text) - 1 : 1;
}

int ExponentOf(const char* end) {
  const char* e = end;
  while (*--e != 'e') {
  }
  int exponent = 0;
  for (const char* c = e + 2; c < end; ++c) exponent = exponent * 10 + (*c - '0');
  return e[1] == '-' ? -exponent : exponent;
}

bool AllSame(const char* text, int from, int to, char digit) {
  for (int i = from; i < to; ++i) {
    if (DigitOf(text, i) != digit) return false;
  }
  return true;
}

// Writes the first `count` significant digits of the exact value, truncated, to
// `out`; returns the power of ten of the first.
int ExactLeadingDigitsInto(double magnitude, int count, char* out) {
  char buffer[ConversionRoom];
  int precision = std::min(count - 1 + GuardDigits, ExactPrecision);
  const char* end = Convert(magnitude, precision, buffer);
  const bool mayHaveCarried = AllSame(buffer, count, precision + 1, '9') || AllSame(buffer, count, precision + 1, '0');
  if (mayHaveCarried && precision < ExactPrecision) {
    precision = ExactPrecision;
    end = Convert(magnitude, precision, buffer);
  }
  const int available = std::min(count, DigitCountOf(buffer, end));
  for (int i = 0; i < available; ++i) out[i] = DigitOf(buffer, i);
  std::fill(out + available, out + count, '0');
  return ExponentOf(end);
}

// The first `count` significant digits of the exact value, truncated.
DecimalDigits ExactLeadingDigits(double magnitude, int count) {
  DecimalDigits out;
  out.digits.resize(static_cast<std::size_t>(count));
  out.exponent = ExactLeadingDigitsInto(magnitude, count, out.digits.data());
  return out;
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

// The sign and at least two digits of an exponent.
void AppendExponentDigits(std::string& out, int exponent) {
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude >= 100) out += static_cast<char>('0' + magnitude / 100);
  out += static_cast<char>('0' + magnitude / 10 % 10);
  out += static_cast<char>('0' + magnitude % 10);
}

std::string ExponentDigits(int exponent) {
  std::string text;
  AppendExponentDigits(text, exponent);
  return text;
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
  if (picture[i] == '+' &&
      (IsHash(picture, i + 1) || (i + 1 < picture.size() && picture[i + 1] == '.' && IsHash(picture, i + 2)))) {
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

void AppendNumberText(std::string& out, double number) {
  if (std::isnan(number)) {
    out += " NaN";
    return;
  }
  if (std::isinf(number)) {
    out += number > 0 ? " Inf" : "-Inf";
    return;
  }
  if (number == 0) {  // negative zero too
    out += " 0";
    return;
  }
  out += number < 0 ? '-' : ' ';
  // 16 significant digits, a 5 in the first dropped digit rounding up.
  constexpr int Kept = 16;
  char digits[Kept + 1];
  int exponent = ExactLeadingDigitsInto(std::fabs(number), Kept + 1, digits);
  if (digits[Kept] >= '5') {
    int i = Kept - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  int n = Kept;
  while (n > 1 && digits[n - 1] == '0') --n;
  const int e = exponent - (n - 1);  // the number is digits x 10^e

  if (std::abs(e) > 16 || e + n > 16) {
    out += digits[0];
    if (n > 1) {
      out += '.';
      out.append(digits + 1, static_cast<std::size_t>(n - 1));
    }
    out += 'D';
    AppendExponentDigits(out, exponent);
  } else if (e >= 0) {
    out.append(digits, static_cast<std::size_t>(n));
    out.append(static_cast<std::size_t>(e), '0');
  } else if (n + e > 0) {
    const auto split = static_cast<std::size_t>(n + e);
    out.append(digits, split);
    out += '.';
    out.append(digits + split, static_cast<std::size_t>(n) - split);
  } else {
    out += '.';
    out.append(static_cast<std::size_t>(-(n + e)), '0');
    out.append(digits, static_cast<std::size_t>(n));
  }
}

std::string NumberText(double number) {
  std::string text;
  AppendNumberText(text, number);
  return text;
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
