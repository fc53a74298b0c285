#pragma once

// The Theis drawdown behind the Calculate button, free of any widget so that it
// can be exercised on plain texts and list selections.

#include <string>
#include <string_view>

namespace welltide {

enum class UnitMode { English, Metric };

// The selected line of each unit list of the active mode; NoSelection when the
// list has no selected line.
inline constexpr int NoSelection = -1;

struct UnitSelections {
  int time = NoSelection;
  int transmissivity = NoSelection;
  int radius = NoSelection;
  int discharge = NoSelection;

  bool operator==(const UnitSelections&) const = default;
};

// The texts of the five input boxes, exactly as typed.
struct DrawdownInputs {
  std::string transmissivity;
  std::string storage;
  std::string radius;
  std::string time;
  std::string discharge;
};

enum class DrawdownOutcome {
  ShowText,              // the drawdown box shows `text`
  StorageMessage,        // storage coefficient not below 1.0
  BlankVariableMessage,  // the logarithm of u cannot be taken
  NothingShown,          // division by zero, 0/0 or a value beyond float range
};

struct DrawdownResult {
  DrawdownOutcome outcome = DrawdownOutcome::NothingShown;
  std::string text;
  // The list selections after the calculation: lists that had no selected line
  // get their default entry, so the user sees which unit was assumed.
  UnitSelections selections;
};

// Value of the number formed by the leading characters of a box's text; blanks
// are skipped, and a text that starts with no number gives 0. A number beyond
// double range reads as an infinity of its sign.
double ReadNumber(std::string_view text);

// The series part of W(u): sum of (-1)^(n+1) u^n / (n n!) until a term no larger
// than 1E-11 in magnitude has been added.
double WellFunctionSeries(double u);

// The drawdown as "####0.000": three decimals, at least one digit before the
// point, "-" for a negative value, "." as the point whatever the locale.
std::string FormatDrawdown(double drawdown);

DrawdownResult ComputeDrawdownText(const DrawdownInputs& inputs, UnitMode mode, UnitSelections selections);

// Texts of the two calculator messages, both shown under the title "Calculator".
inline constexpr std::string_view CalculatorTitle = "Calculator";
inline constexpr std::string_view StorageMessageText = "Storage coefficient\n must be less than 1.0\n";
inline constexpr std::string_view BlankVariableMessageText = "You must fill in all the blank variables.";
inline constexpr std::string_view NegligibleText = "negligible: (u > 10)";

}  // namespace welltide
