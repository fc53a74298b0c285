// welltide's reading of a box's text and its whole calculation on arbitrary
// texts and list selections: nothing thrown, no NaN read, a bounded drawdown
// text, the same result every time, and every list left with a valid line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "drawdown.h"
#include "fuzz_check.h"

namespace {

// "-", the 309 integer digits of the largest double, the point and three decimals.
constexpr std::size_t LongestDrawdownText = 1 + 309 + 4;

// The next text of the input, up to a newline.
std::string NextText(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string text(rest.substr(0, end));
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return text;
}

// A list selection from one byte: mostly a line of the list, sometimes none or
// one out of range.
int SelectionFrom(std::uint8_t byte) { return static_cast<int>(byte % 8) - 1; }

bool Within(int selection, int lines) { return selection >= 0 && selection < lines; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const welltide::UnitMode mode = (data[0] & 1) != 0 ? welltide::UnitMode::Metric : welltide::UnitMode::English;
  const welltide::UnitSelections selections{SelectionFrom(data[1]), SelectionFrom(data[2]), SelectionFrom(data[3]),
                                            SelectionFrom(data[4])};
  std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
  welltide::DrawdownInputs inputs;
  for (std::string* box : {&inputs.transmissivity, &inputs.storage, &inputs.radius, &inputs.time, &inputs.discharge}) {
    *box = NextText(rest);
    FUZZ_CHECK(!std::isnan(welltide::ReadNumber(*box)));
  }

  const welltide::DrawdownResult result = welltide::ComputeDrawdownText(inputs, mode, selections);
  const welltide::DrawdownResult again = welltide::ComputeDrawdownText(inputs, mode, selections);
  FUZZ_CHECK(again.outcome == result.outcome && again.text == result.text && again.selections == result.selections);

  if (result.outcome == welltide::DrawdownOutcome::ShowText) {
    FUZZ_CHECK(!result.text.empty() && result.text.size() <= LongestDrawdownText);
    FUZZ_CHECK(result.text.find("nan") == std::string::npos && result.text.find("inf") == std::string::npos);
  } else {
    FUZZ_CHECK(result.text.empty());
  }
  // Once the calculation got as far as u, every list has a line selected.
  if (result.outcome == welltide::DrawdownOutcome::ShowText ||
      result.outcome == welltide::DrawdownOutcome::BlankVariableMessage) {
    FUZZ_CHECK(Within(result.selections.time, 5) && Within(result.selections.transmissivity, 2) &&
               Within(result.selections.radius, 2) && Within(result.selections.discharge, 3));
  }
  return 0;
}
