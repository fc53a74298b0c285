/*
 * Builds CSV text and makes untrusted cell text fit to print. Fields go through CsvField one by
 * one and LineOf joins them, so both CsvLine overloads quote alike. EchoedCell walks a cell by the
 * lengths Utf8CharacterLength gives, which decide what is copied and what is escaped. No state is
 * kept between calls.
 */
#include "moundex/commands/csv_text.h"

#include <charconv>
#include <cstdio>

namespace moundex {

namespace {

template <typename Fields>
std::string LineOf(const Fields& fields) {
  std::string line;
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) line += ',';
    line += CsvField(field);
    first = false;
  }
  return line + "\r\n";
}

}  // namespace

std::string ExactNumber(double value) {
  if (value == 0) return "0";  // no "-0"
  // The longest shortest form of a double, such as -2.2250738585072014e-308, has 24 characters, so
  // 32 hold it and the error code needs no test.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) { return LineOf(fields); }
std::string CsvLine(std::initializer_list<std::string> fields) { return LineOf(fields); }

std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t n) { return static_cast<unsigned char>(text[n]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // No overlong forms, no surrogates.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // 80 to BF only continue a character, C0 and C1 would start overlong forms, and F5 and up lie
    // beyond U+10FFFF.
    return 1;
  }
  // Must come before the next bytes are read: a sequence cut off by the end of the text counts as
  // single bytes.
  if (at + length > text.size()) return 1;
  if (byte(at + 1) < low || byte(at + 1) > high) return 1;
  for (std::size_t n = 2; n < length; ++n) {
    if (byte(at + n) < 0x80 || byte(at + n) > 0xBF) return 1;
  }
  return length;
}

std::string EchoedCell(std::string_view cell) {
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < cell.size(); ++characters) {
    // Tested before the next character is taken, so a cell of exactly 40 characters is shown
    // without the dots.
    if (characters == MostEchoedCharacters) {
      shown += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(cell[at]);
    const std::size_t length = Utf8CharacterLength(cell, at);
    // U+0080 to U+009F are the C1 controls, C2 80 to C2 9F in UTF-8.
    const bool c1 = length == 2 && c == 0xC2 && static_cast<unsigned char>(cell[at + 1]) < 0xA0;
    if (length > 1 && !c1) {
      shown.append(cell.substr(at, length));
      at += length;
      continue;
    }
    // A C1 control is one character but two bytes, both escaped: C2 9B is shown as \xC2\x9B.
    const std::size_t escaped = c1 ? 2 : 1;
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      for (std::size_t n = 0; n < escaped; ++n) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(cell[at + n]));
        shown += hex;
      }
    }
    at += escaped;
  }
  return shown;
}

}  // namespace moundex
