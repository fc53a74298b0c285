#include "drawdown.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <system_error>

namespace welltide {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Decimal text and doubles: the standard library's floating-point <charconv>
// where it has one, else the C library's strtod and printf (the libc++ of the
// browser build), which give the same values and digits.
#if defined(__cpp_lib_to_chars)
// `number` is digits, a point, digits and an exponent; false when beyond range.
bool ReadDecimal(const std::string& number, double& value) {
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error != std::errc::result_out_of_range;
}

std::string ThreeDecimals(double value) {
  std::array<char, 400> buffer{};  // the widest double in fixed notation fits
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
  if (error != std::errc{}) return {};
  return std::string(buffer.data(), end);
}
#else
// strtod also reports ERANGE among the subnormals, which are in range.
bool ReadDecimal(const std::string& number, double& value) {
  errno = 0;
  const double read = std::strtod(number.c_str(), nullptr);
  if (std::isinf(read) || (read == 0 && errno == ERANGE)) return false;
  value = read;
  return true;
}

std::string ThreeDecimals(double value) {
  std::array<char, 400> buffer{};
  const int written = std::snprintf(buffer.data(), buffer.size(), "%.3f", value);
  if (written < 0 || written >= static_cast<int>(buffer.size())) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(written));
}
#endif

// Reads the text left to right, stepping over blanks wherever they stand.
class BlankSkippingReader {
 public:
  explicit BlankSkippingReader(std::string_view text) : text_(text) {}

  // Moves past blanks for good, so Position() right after a Peek is that of the character
  // returned. The '\0' at the end matches no sign, digit, point or letter, which ends every loop
  // in ReadNumber.
  char Peek() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Advance() { ++pos_; }
  std::size_t Position() const { return pos_; }
  void Rewind(std::size_t position) { pos_ = position; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A number out of double range is either huge or tiny; its decimal magnitude
// (the power of ten of its first significant digit) tells which.
double OutOfRangeValue(const std::string& digits, std::size_t integerDigits, long exponent, bool negative) {
  // Needs a digit other than 0, which ReadNumber ensures by returning earlier for all zeros. For
  // "1e400" the magnitude is 400 + 1 - 0 = 401, so infinity; for "0.001e-400" it is -400 + 1 - 3 =
  // -402, so zero.
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  const long magnitude = exponent + static_cast<long>(integerDigits) - static_cast<long>(firstSignificant);
  const double value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -value : value;
}

std::optional<float> ToSingle(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // A finite double can still be too large here: 1e39 turns infinite as a float and is refused,
  // while 1e-50 turns into 0 and passes.
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return std::nullopt;
  return single;
}

using Converter = double (*)(double);

// The row selected in the window is the index into entries, so each table must keep the order of
// the lines in its list.
struct UnitList {
  std::span<const Converter> entries;
  int defaultEntry;
};

// The calculator's constants, to the digits it has always used.
constexpr double EulerConstant = 0.5772157;
constexpr double FourPi = 12.5663706;

constexpr double GallonsPerCubicFoot = 7.48;

constexpr std::array<Converter, 5> TimeToDays = {
    [](double v) { return v / 86400; },  // sec
    [](double v) { return v / 1440; },   // min
    [](double v) { return v / 24; },     // hr
    [](double v) { return v * 1; },      // day
    [](double v) { return v * 365; },    // yr
};
constexpr std::array<Converter, 2> FeetTransmissivity = {
    [](double v) { return v * 1; },                    // ft2/day
    [](double v) { return v / GallonsPerCubicFoot; },  // gpd/ft
};
constexpr std::array<Converter, 2> FeetRadius = {
    [](double v) { return v * 1; },     // ft
    [](double v) { return v * 5280; },  // miles
};
constexpr std::array<Converter, 3> FeetDischarge = {
    [](double v) { return v / GallonsPerCubicFoot * 1440; },  // gal/min
    [](double v) { return v * 1; },                           // ft3/day
    [](double v) { return v * 86400; },                       // ft3/sec
};
// One cm2/sec is 86400 / 10000 = 8.64 m2/day.
constexpr std::array<Converter, 2> MetreTransmissivity = {
    [](double v) { return v * 1; },              // m2/day
    [](double v) { return v * 86400 / 10000; },  // cm2/sec
};
constexpr std::array<Converter, 2> MetreRadius = {
    [](double v) { return v * 1; },     // meters
    [](double v) { return v * 1000; },  // kilometers
};
constexpr std::array<Converter, 3> MetreDischarge = {
    [](double v) { return v * 1440 / 1000; },  // liters/min
    [](double v) { return v * 1; },            // m3/day
    [](double v) { return v * 86400; },        // m3/sec
};

const UnitList TimeUnits{TimeToDays, 3};

struct ModeUnits {
  UnitList transmissivity;
  UnitList radius;
  UnitList discharge;
};
// Each default entry is the one that multiplies by 1, so a list without a selection leaves the
// typed number as it is.
const ModeUnits EnglishUnits{{FeetTransmissivity, 0}, {FeetRadius, 0}, {FeetDischarge, 1}};
const ModeUnits MetricUnits{{MetreTransmissivity, 0}, {MetreRadius, 0}, {MetreDischarge, 1}};

// Converts a box's value with the selected unit; a list without a selected line
// gets its default entry selected first. Empty when the value leaves float range.
std::optional<float> ConvertInput(const std::string& text, const UnitList& list, int& selection) {
  // NoSelection is -1 and falls under this test. The default is written back through the reference
  // even when the conversion below then fails.
  if (selection < 0 || selection >= static_cast<int>(list.entries.size())) {
    selection = list.defaultEntry;
  }
  return ToSingle(list.entries[static_cast<std::size_t>(selection)](ReadNumber(text)));
}

// Format rounds exact halves away from zero; moving such a value one step outwards
// makes the correctly rounded fixed conversion do the same.
double AwayFromZeroOnTies(double value) {
  const double scaled = value * 1000;
  // fma forms value * 1000 - scaled with a single rounding, so zero proves that the product was
  // exact. 0.0625 gives exactly 62.5 and is moved, printing 0.063 where half-to-even would give
  // 0.062; 0.0005 has no exact double, so it is left to ordinary rounding.
  const bool exactProduct = std::fma(value, 1000, -scaled) == 0;
  if (exactProduct && scaled - std::floor(scaled) == 0.5) {
    return std::nextafter(value, std::copysign(std::numeric_limits<double>::infinity(), value));
  }
  return value;
}

}  // namespace

double ReadNumber(std::string_view text) {
  BlankSkippingReader reader(text);
  bool negative = false;
  if (reader.Peek() == '+' || reader.Peek() == '-') {
    negative = reader.Peek() == '-';
    reader.Advance();
  }
  std::string digits;
  while (IsDigit(reader.Peek())) {
    digits += reader.Peek();
    reader.Advance();
  }
  const std::size_t integerDigits = digits.size();
  if (reader.Peek() == '.') {
    reader.Advance();
    while (IsDigit(reader.Peek())) {
      digits += reader.Peek();
      reader.Advance();
    }
  }
  if (digits.empty()) return 0.0;

  // The exponent counts only when digits follow its letter (and optional sign).
  long exponent = 0;
  const char letter = reader.Peek();
  if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
    const std::size_t letterPosition = reader.Position();
    reader.Advance();
    bool negativeExponent = false;
    if (reader.Peek() == '+' || reader.Peek() == '-') {
      negativeExponent = reader.Peek() == '-';
      reader.Advance();
    }
    bool anyExponentDigit = false;
    while (IsDigit(reader.Peek())) {
      anyExponentDigit = true;
      if (exponent < 1000000) exponent = exponent * 10 + (reader.Peek() - '0');
      reader.Advance();
    }
    if (negativeExponent) exponent = -exponent;
    if (!anyExponentDigit) {
      exponent = 0;
      reader.Rewind(letterPosition);
    }
  }
  if (digits.find_first_not_of('0') == std::string::npos) return negative ? -0.0 : 0.0;

  std::string number =
      digits.substr(0, integerDigits) + "." + digits.substr(integerDigits) + "e" + std::to_string(exponent);
  double value = 0.0;
  if (!ReadDecimal(number, value)) {
    return OutOfRangeValue(digits, integerDigits, exponent, negative);
  }
  return negative ? -value : value;
}

double WellFunctionSeries(double u) {
  double c = 1.0;
  double sum = 0.0;
  double n = 1.0;
  // On entry to round n, c is (-1)^(n-1) u^(n-1) / (n-1)!, and a is the term to add. For u = 1 the
  // terms are 1, -1/4, 1/18. The test is on c, which is n times the last term in magnitude, so
  // that term is within the limit too.
  while (std::abs(c) > 1E-11) {
    const double a = u * c / (n * n);
    sum += a;
    c = -a * n;
    n += 1.0;
  }
  return sum;
}

std::string FormatDrawdown(double drawdown) {
  if (drawdown == 0.0) drawdown = 0.0;  // no sign on a negative zero
  drawdown = AwayFromZeroOnTies(drawdown);
  return ThreeDecimals(drawdown);
}

DrawdownResult ComputeDrawdownText(const DrawdownInputs& inputs, UnitMode mode, UnitSelections selections) {
  DrawdownResult result;
  result.selections = selections;
  result.outcome = DrawdownOutcome::NothingShown;

  const std::optional<float> storage = ToSingle(ReadNumber(inputs.storage));
  if (!storage) return result;
  // The comparison is made in float: 0.99999999 rounds to 1.0f and gets the message. No list has
  // been given a default at this point.
  if (!(*storage < 1.0f)) {
    result.outcome = DrawdownOutcome::StorageMessage;
    return result;
  }

  // Defaults go straight into the result, so those chosen before a failing input are still
  // returned.
  UnitSelections& chosen = result.selections;
  const std::optional<float> time = ConvertInput(inputs.time, TimeUnits, chosen.time);
  if (!time) return result;

  const ModeUnits& units = mode == UnitMode::Metric ? MetricUnits : EnglishUnits;
  const std::optional<float> transmissivity =
      ConvertInput(inputs.transmissivity, units.transmissivity, chosen.transmissivity);
  if (!transmissivity) return result;
  const std::optional<float> radius = ConvertInput(inputs.radius, units.radius, chosen.radius);
  if (!radius) return result;
  const std::optional<float> discharge = ConvertInput(inputs.discharge, units.discharge, chosen.discharge);
  if (!discharge) return result;

  // Back to double for the products: a radius of 1e30 fits a float, but its square does not.
  const double S = *storage;
  const double t = *time;
  const double T = *transmissivity;
  const double r = *radius;
  const double Q = *discharge;

  const double numerator = r * r * S;
  const double denominator = T * 4 * t;
  // Zero transmissivity or time ends here, blank boxes included, since they read as 0.
  if (denominator == 0.0) return result;  // x/0 and 0/0 show nothing
  const std::optional<float> u = ToSingle(numerator / denominator);
  if (!u) return result;

  result.outcome = DrawdownOutcome::ShowText;
  if (*u > 10.0f) {
    result.text = NegligibleText;
    return result;
  }
  // A zero radius or storage gives u = 0, and a negative input can make u negative; neither has a
  // logarithm. A zero discharge passes and shows 0.000.
  if (!(*u > 0.0f)) {
    result.outcome = DrawdownOutcome::BlankVariableMessage;
    return result;
  }
  // With T = 1000, t = 1, r = 100, S = 0.0004 and Q = 10000, u is 0.001, W(u) about 6.3315 and the
  // drawdown 5.038.
  const double wellFunction = (-EulerConstant - std::log(double{*u})) + WellFunctionSeries(*u);
  const double drawdown = Q / (T * FourPi) * wellFunction;
  result.text = FormatDrawdown(drawdown);
  return result;
}

}  // namespace welltide
