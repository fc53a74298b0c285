#include "moundex/commands/csv_text.h"

#include <charconv>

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
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) { return LineOf(fields); }
std::string CsvLine(std::initializer_list<std::string> fields) { return LineOf(fields); }

std::string EchoedCell(std::string_view cell) { return std::string(cell); }

}  // namespace moundex
