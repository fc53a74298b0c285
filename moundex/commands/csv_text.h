// The pieces of the CSV the commands write: RFC 4180 fields and lines ended by
// CR LF, numbers as the shortest text that reads back as the same double, with
// "." whatever the locale.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace moundex {

std::string ExactNumber(double value);
// A field quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text);
// The fields as one line with its CR LF.
std::string CsvLine(const std::vector<std::string>& fields);
std::string CsvLine(std::initializer_list<std::string> fields);
// A cell of a table as a message quotes it.
std::string EchoedCell(std::string_view cell);

}  // namespace moundex
