#include "moundex/commands/units.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "moundex/commands/csv_text.h"

namespace moundex {

namespace {

struct UnitSpelling {
  std::string_view feet;  // as the program's names end
  Quantity quantity;
};

const UnitSpelling Spellings[] = {
    {"(FT)", Quantity::Length},          {"(ft)", Quantity::Length},
    {"(FT/DAY)", Quantity::Rate},        {"(SQ.FT/DAY)", Quantity::AreaRate},
    {"(SQ.FT./DAY)", Quantity::AreaRate}, {"(CUBIC FT./DAY)", Quantity::VolumeRate},
    {"(GPM)", Quantity::PumpingRate},
};

const UnitSpelling* SpellingOf(std::string_view name) {
  for (const UnitSpelling& spelling : Spellings) {
    if (name.size() >= spelling.feet.size() && name.substr(name.size() - spelling.feet.size()) == spelling.feet) {
      return &spelling;
    }
  }
  return nullptr;
}

const char* MetricUnit(Quantity quantity, PumpingUnit pumping, bool lowerCase) {
  switch (quantity) {
    case Quantity::Length:
      return lowerCase ? "(m)" : "(M)";
    case Quantity::Rate:
      return "(M/DAY)";
    case Quantity::AreaRate:
      return "(SQ.M/DAY)";
    case Quantity::VolumeRate:
      return "(CU.M/DAY)";
    case Quantity::PumpingRate:
      return pumping == PumpingUnit::LitresPerSecond ? "(L/S)" : "(CU.M/DAY)";
    case Quantity::Plain:
      break;
  }
  return "";
}

}  // namespace

Quantity QuantityOfName(std::string_view name) {
  const UnitSpelling* spelling = SpellingOf(name);
  return spelling != nullptr ? spelling->quantity : Quantity::Plain;
}

std::string NameInUnits(std::string_view name, Units units) {
  const UnitSpelling* spelling = SpellingOf(name);
  if (!units.metric || spelling == nullptr) return std::string(name);
  std::string metric(name.substr(0, name.size() - spelling->feet.size()));
  return metric + MetricUnit(spelling->quantity, units.pumping, spelling->feet == "(ft)");
}

double MetricPerProgramUnit(Quantity quantity, PumpingUnit pumping) {
  switch (quantity) {
    case Quantity::Length:
    case Quantity::Rate:
      return MetresPerFoot;
    case Quantity::AreaRate:
      return MetresPerFoot * MetresPerFoot;
    case Quantity::VolumeRate:
      return MetresPerFoot * MetresPerFoot * MetresPerFoot;
    case Quantity::PumpingRate:
      // A gallon a minute: litres a second, or cubic metres in the 1440 minutes of a day.
      return pumping == PumpingUnit::LitresPerSecond ? LitresPerGallon / 60 : LitresPerGallon * 1440 / 1000;
    case Quantity::Plain:
      break;
  }
  return 1;
}

double ToProgramUnit(Quantity quantity, PumpingUnit pumping, double metric) {
  return metric / MetricPerProgramUnit(quantity, pumping);
}

// How far a metric number read back may lie from the program's value and still
// stand for it: the 16 digits a run file keeps, and the rounding of the factor.
constexpr double MetricReadingShare = 4 * std::numeric_limits<double>::epsilon();

std::string MetricText(Quantity quantity, PumpingUnit pumping, double programValue) {
  const double metric = programValue * MetricPerProgramUnit(quantity, pumping);
  if (quantity == Quantity::Plain || metric == 0 || !std::isfinite(metric)) return ExactNumber(metric);
  // The shortest number that converts back to the program's value, so that a
  // value typed in metres comes back as typed.
  for (int digits = 1; digits <= 17; ++digits) {
    // Written and read with "." whatever the locale.
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, metric, std::chars_format::general, digits);
    double read = 0;
    std::from_chars(text, written.ptr, read);
    const double back = ToProgramUnit(quantity, pumping, read);
    if (std::fabs(back - programValue) <= MetricReadingShare * std::fabs(programValue)) return ExactNumber(read);
  }
  return ExactNumber(metric);
}

std::string NumberInUnits(Quantity quantity, Units units, double programValue) {
  return units.metric ? MetricText(quantity, units.pumping, programValue) : ExactNumber(programValue);
}

}  // namespace moundex
