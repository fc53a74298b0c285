// Prompted line input: the prompt, the echoed and editable typed line, and the
// reading of exactly one item from it, asking again until it can be read.
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "moundex/console/console_state.h"
#include "moundex/console/decimal_conversion.h"
#include "moundex/console/text_console.h"

namespace moundex {

namespace {

// The longest reply a line can hold; further keys are ignored.
constexpr std::size_t MaxReplyLength = 255;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipSpaces(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == ' ') ++at;
  return at;
}

bool OnlySpacesFrom(std::string_view line, std::size_t at) { return SkipSpaces(line, at) == line.size(); }

// Keeps the cursor shown while the user types and restores it afterwards, also
// when the keyboard ends.
class VisibleCursor {
 public:
  VisibleCursor() : wasVisible_(Page().cursorVisible) { SetCursorVisible(true); }
  ~VisibleCursor() { SetCursorVisible(wasVisible_); }
  VisibleCursor(const VisibleCursor&) = delete;
  VisibleCursor& operator=(const VisibleCursor&) = delete;

 private:
  bool wasVisible_;
};

std::string ReadTypedLine() {
  VisibleCursor cursor;
  std::string line;
  for (;;) {
    PresentScreen();
    const int key = CurrentDisplay().WaitForKey();
    if (key == KeyEnter || key == '\n') return line;
    if (key == KeyBackspace || key == KeyDelete) {
      if (!line.empty()) {
        line.pop_back();
        EraseScreenCharacter();
      }
    } else if (key >= ' ' && key < KeyDelete && line.size() < MaxReplyLength) {
      line += static_cast<char>(key);
      WriteScreenCharacter(static_cast<char>(key));
    }
  }
}

// Shows the prompt and reads lines until `parse` accepts one.
template <typename Parse>
auto AskUntilRead(std::string_view prompt, QuestionMark questionMark, AfterReply after, Parse parse) {
  std::string shownPrompt(prompt);
  if (questionMark == QuestionMark::Yes) shownPrompt += "? ";
  for (;;) {
    PrintText(Stream::Screen, shownPrompt, TextEnd::SameLine);
    const auto reply = parse(ReadTypedLine());
    if (reply && after == AfterReply::KeepLine) return *reply;
    EndLine(Stream::Screen);
    if (reply) return *reply;
    PrintText(Stream::Screen, "Redo from start", TextEnd::EndLine);
  }
}

// The decimal exponent of the first significant digit of a written number, used
// to tell a number too small for a double (read as 0) from one too large.
long MagnitudeOf(std::string_view mantissa, long exponent) {
  const std::size_t point = mantissa.find('.');
  const std::string_view integer = mantissa.substr(0, point);
  const std::size_t firstInteger = integer.find_first_not_of('0');
  if (firstInteger != std::string_view::npos) {
    return exponent + static_cast<long>(integer.size() - firstInteger) - 1;
  }
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : mantissa.substr(point + 1);
  const std::size_t firstFraction = fraction.find_first_not_of('0');
  if (firstFraction == std::string_view::npos) return LONG_MIN;  // zero
  return exponent - static_cast<long>(firstFraction) - 1;
}

// The largest double written with the 16 digits of the free numeric format
// rounds up past it; its text, and any between it and the largest double, are
// read as the largest double, so that every number the program writes reads back.
constexpr std::string_view LargestWrittenDigits = "1797693134862316";
constexpr long LargestWrittenMagnitude = 308;

bool IsAtMostTheLargestWritten(std::string_view mantissa, long exponent) {
  if (MagnitudeOf(mantissa, exponent) != LargestWrittenMagnitude) return false;
  std::string digits;
  for (const char c : mantissa) {
    if (IsDigit(c) && (c != '0' || !digits.empty())) digits += c;
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  // Compared as decimal fractions, the shorter padded with zeros; a longer text
  // ends in a digit other than 0, so it must be below in the first 16.
  if (digits.size() <= LargestWrittenDigits.size()) return digits <= LargestWrittenDigits.substr(0, digits.size());
  return digits.compare(0, LargestWrittenDigits.size(), LargestWrittenDigits) < 0;
}

}  // namespace

LeadingNumber ReadLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissaStart = i;
  int digitCount = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digitCount;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digitCount;
  }
  LeadingNumber number;
  if (digitCount == 0) return number;
  const std::string_view mantissa = text.substr(mantissaStart, i - mantissaStart);

  // An exponent letter counts only with digits after it (and its sign).
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t at = i + 1;
    bool exponentNegative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponentNegative = text[at++] == '-';
    if (at < text.size() && IsDigit(text[at])) {
      while (at < text.size() && IsDigit(text[at])) {
        if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
        ++at;
      }
      if (exponentNegative) exponent = -exponent;
      i = at;
    }
  }
  number.length = i;

  const std::string digits = std::string(mantissa) + "e" + std::to_string(exponent);
  const DecimalReading reading = ReadDecimal(digits);
  double value = reading.value;
  if (reading.outOfRange) {
    // Too small for a double is 0; too large is no number the program can use,
    // unless the program itself could have written it for the largest double.
    const bool tooLarge = MagnitudeOf(mantissa, exponent) > 0;
    if (tooLarge && IsAtMostTheLargestWritten(mantissa, exponent)) {
      value = std::numeric_limits<double>::max();
    } else {
      number.outOfRange = tooLarge;
      value = 0;
    }
  }
  number.value = negative ? -value : value;
  return number;
}

std::optional<double> ParseNumberReply(std::string_view line) {
  const std::size_t start = SkipSpaces(line, 0);
  if (start == line.size()) return 0.0;  // ENTER alone gives 0
  const LeadingNumber number = ReadLeadingNumber(line.substr(start));
  if (number.length == 0 || number.outOfRange || !OnlySpacesFrom(line, start + number.length)) return std::nullopt;
  return number.value;
}

std::optional<std::string> ParseTextReply(std::string_view line) {
  const std::size_t start = SkipSpaces(line, 0);
  std::size_t after = 0;
  std::string item;
  if (start < line.size() && line[start] == '"') {
    const std::size_t closing = line.find('"', start + 1);
    if (closing == std::string_view::npos) return std::string(line.substr(start + 1));
    item = std::string(line.substr(start + 1, closing - start - 1));
    after = SkipSpaces(line, closing + 1);
    if (after < line.size() && line[after] != ',') return std::nullopt;
  } else {
    after = std::min(line.find(',', start), line.size());
    item = std::string(line.substr(start, after - start));
    item.erase(item.find_last_not_of(' ') + 1);
  }
  // A comma followed by more text starts a second item.
  if (after < line.size() && !OnlySpacesFrom(line, after + 1)) return std::nullopt;
  return item;
}

double InputNumber(std::string_view prompt, QuestionMark questionMark, AfterReply after) {
  return AskUntilRead(prompt, questionMark, after, ParseNumberReply);
}

std::string InputText(std::string_view prompt, QuestionMark questionMark, AfterReply after) {
  return AskUntilRead(prompt, questionMark, after, ParseTextReply);
}

}  // namespace moundex
