// The texts the number formats, the reply reader and welltide's calculation
// give for each of the fuzz seeds, one line each: built natively and for node,
// the two outputs must be the same (scripts/web-test.sh compares them).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drawdown.h"
#include "moundex/console/console_state.h"
#include "moundex/console/text_console.h"

namespace {

// The bits of a double, the same text on every C library.
std::string Hex(double value) {
  std::uint64_t bits = 0;
  // Copying the bytes gives the exact bit pattern, so 1.0 prints as 3ff0000000000000 and -0.0
  // differs from 0.0.
  std::memcpy(&bits, &value, sizeof bits);
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// The first 24 bytes become three doubles in the host's byte order. A shorter seed leaves the
// remaining bytes zero, so 8 bytes set one number and the other two stay 0.
void NumberFormats(const std::vector<std::uint8_t>& data) {
  double numbers[3] = {0, 0, 0};
  std::memcpy(numbers, data.data(), std::min(data.size(), sizeof numbers));
  std::string line;
  for (const double number : numbers) line += "[" + moundex::NumberText(number) + "]";
  for (const char* picture : {" ########.###     #########.###        ####.###", "    ######.#  ###.###     #####.#",
                              "TOTAL DISCHARGE = +#.#####^^^^ CUBIC FT./DAY"}) {
    line += "[" + moundex::FormatPicture(picture, {numbers[0], numbers[1], numbers[2]}) + "]";
  }
  std::printf("%s\n", line.c_str());
}

// The number prints as its bits, so a difference in the last place shows. Brackets keep an empty
// text reply apart from "none".
void Reply(const std::vector<std::uint8_t>& data) {
  const std::string_view line(reinterpret_cast<const char*>(data.data()), data.size());
  const auto number = moundex::ParseNumberReply(line);
  const auto text = moundex::ParseTextReply(line);
  std::printf("%s %s\n", number ? Hex(*number).c_str() : "none", text ? ("[" + *text + "]").c_str() : "none");
}

// Needs at least 5 bytes, which main checks: the mode, four selections, then the box texts.
void Welltide(const std::vector<std::uint8_t>& data) {
  // Gives -1 to 5, so both ends fall outside a list: byte 13 gives 5, past the five time units,
  // and ConvertInput takes the default, 3.
  const auto selection = [](std::uint8_t byte) { return static_cast<int>(byte % 7) - 1; };
  const welltide::UnitMode mode = (data[0] & 1) != 0 ? welltide::UnitMode::Metric : welltide::UnitMode::English;
  const welltide::UnitSelections selections{selection(data[1]), selection(data[2]), selection(data[3]),
                                            selection(data[4])};
  std::vector<std::string> boxes(5);
  std::size_t box = 0;
  for (std::size_t i = 5; i < data.size(); ++i) {
    // Only the first four newlines separate boxes; later ones stay in the fifth, where ReadNumber
    // skips them as blanks.
    if (data[i] == '\n' && box < 4) {
      ++box;
    } else {
      boxes[box] += static_cast<char>(data[i]);
    }
  }
  const welltide::DrawdownInputs inputs{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]};
  const welltide::DrawdownResult result = welltide::ComputeDrawdownText(inputs, mode, selections);
  std::string read;
  // These bits show differences that three decimals or an early return would hide.
  for (const std::string& text : boxes) read += " " + Hex(welltide::ReadNumber(text));
  // Selections print as the calculation left them: a storage of 1 or more returns before the unit
  // lists are reached, so a -1 stays -1.
  std::printf("%d [%s] %d %d %d %d%s\n", static_cast<int>(result.outcome), result.text.c_str(), result.selections.time,
              result.selections.transmissivity, result.selections.radius, result.selections.discharge, read.c_str());
}

}  // namespace

// seed_texts KIND FOLDER: KIND is number_format, reply or welltide.
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string kind = argv[1];
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[2])) files.push_back(entry.path());
  // Directory order is unspecified; sorting lets the two builds' outputs line up.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::printf("%s: ", file.filename().c_str());
    if (kind == "number_format") NumberFormats(data);
    if (kind == "reply") Reply(data);
    // Exactly 5 bytes is enough and leaves all five boxes empty.
    if (kind == "welltide") data.size() < 5 ? void(std::printf("too short\n")) : Welltide(data);
  }
  return 0;
}
