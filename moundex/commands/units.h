// The units a table of runs or an export may use: the program's feet, gallons
// per minute and days, or metres, litres per second (or cubic metres a day) and
// days. A run is always computed and stored in the program's units; a metric
// table is converted on reading and its outputs are written back in metres.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moundex {

// Exact by definition: the international foot and the US gallon.
inline constexpr double MetresPerFoot = 0.3048;
inline constexpr double LitresPerGallon = 3.785411784;

// What a value measures, told by the unit its name ends with.
enum class Quantity {
  Plain,          // no unit (specific yield, the flags), or one kept as it is (days, degrees)
  Length,         // ft
  Rate,           // ft/day: a recharge rate, a conductivity
  AreaRate,       // sq ft/day: a transmissivity, a discharge per foot of stream
  VolumeRate,     // cubic ft/day: a stream's total discharge
  PumpingRate,    // gallons per minute: a well's discharge
};

// Where a metric well's discharge is in litres a second or cubic metres a day.
enum class PumpingUnit { LitresPerSecond, CubicMetresPerDay };

struct Units {
  bool metric = false;
  PumpingUnit pumping = PumpingUnit::LitresPerSecond;
  bool operator==(const Units&) const = default;
};

// The unit a name of the program's ends with, in parentheses: "(FT)", "(FT/DAY)",
// "(SQ.FT/DAY)", "(SQ.FT./DAY)", "(CUBIC FT./DAY)", "(GPM)" (and the lower-case
// "(ft)" of the CSV's distance column); Plain for any other.
Quantity QuantityOfName(std::string_view name);

// The name with its unit written in `units`: "HEIGHT (FT)" is "HEIGHT (M)" in
// metres; a Plain name is kept.
std::string NameInUnits(std::string_view name, Units units);

// How many of the metric unit one of the program's unit is (0.3048 m in a
// foot); 1 for Plain.
double MetricPerProgramUnit(Quantity quantity, PumpingUnit pumping);

// A metric value in the program's unit, and back. Back, it is the shortest
// decimal that converts to the program's value within 4 units of its last bit
// (a run file keeps 16 digits of it), so that 7.5 m read as feet and kept in a
// run file is written as 7.5 again.
double ToProgramUnit(Quantity quantity, PumpingUnit pumping, double metric);
std::string MetricText(Quantity quantity, PumpingUnit pumping, double programValue);

// A value of the program's unit as the CSV writes it in `units`.
std::string NumberInUnits(Quantity quantity, Units units, double programValue);

}  // namespace moundex
