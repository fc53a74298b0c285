// welltide's calculation for its HTML form (web/page/welltide.html): the texts
// of the five boxes and the selected line of each unit list in, the outcome,
// the drawdown box's text and the list selections out.
#include <emscripten.h>

#include <string>

#include "drawdown.h"

namespace {

const char* OutcomeName(welltide::DrawdownOutcome outcome) {
  switch (outcome) {
    case welltide::DrawdownOutcome::ShowText:
      return "text";
    case welltide::DrawdownOutcome::StorageMessage:
      return "storage";
    case welltide::DrawdownOutcome::BlankVariableMessage:
      return "blank";
    case welltide::DrawdownOutcome::NothingShown:
      break;
  }
  return "nothing";
}

}  // namespace

// The answer, its items apart by the character 31: the outcome ("text",
// "storage", "blank" or "nothing"), the drawdown box's text or the message,
// the message's title, then the four selections (time, transmissivity, radius,
// discharge; -1 for none). Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* welltide_calculate(const char* transmissivity, const char* storage,
                                                               const char* radius, const char* time,
                                                               const char* discharge, int metric, int timeUnit,
                                                               int transmissivityUnit, int radiusUnit,
                                                               int dischargeUnit) {
  static std::string answer;
  const welltide::DrawdownInputs inputs{transmissivity, storage, radius, time, discharge};
  const welltide::UnitSelections shown{timeUnit, transmissivityUnit, radiusUnit, dischargeUnit};
  const welltide::DrawdownResult result = welltide::ComputeDrawdownText(
      inputs, metric != 0 ? welltide::UnitMode::Metric : welltide::UnitMode::English, shown);
  std::string text = result.text;
  std::string title;
  if (result.outcome == welltide::DrawdownOutcome::StorageMessage) text = welltide::StorageMessageText;
  if (result.outcome == welltide::DrawdownOutcome::BlankVariableMessage) text = welltide::BlankVariableMessageText;
  if (result.outcome == welltide::DrawdownOutcome::StorageMessage ||
      result.outcome == welltide::DrawdownOutcome::BlankVariableMessage) {
    title = welltide::CalculatorTitle;
  }
  const char separator = 31;
  answer = std::string(OutcomeName(result.outcome)) + separator + text + separator + title + separator +
           std::to_string(result.selections.time) + separator + std::to_string(result.selections.transmissivity) +
           separator + std::to_string(result.selections.radius) + separator +
           std::to_string(result.selections.discharge);
  return answer.c_str();
}
