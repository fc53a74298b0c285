// The pieces of the CSV the commands write: RFC 4180 fields and lines ended by
// CR LF, numbers as the shortest text that reads back as the same double, with
// "." whatever the locale.
#pragma once

#include <cstddef>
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

// The length of the UTF-8 character at `at` of `text`: 2 to 4 for a whole
// multi-byte sequence, else 1 (an ASCII byte, or a byte of no sequence).
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

// A cell of a table as a message shows it: at most MostEchoedCharacters
// characters, then "...", and every control character (C0, DEL, C1), or byte
// of no UTF-8 character, written as an escape such as \x1B, so that no cell
// can reach a terminal as commands or cut a message short.
inline constexpr std::size_t MostEchoedCharacters = 40;
std::string EchoedCell(std::string_view cell);

}  // namespace moundex
