// Writing and reading the text of a run file. A file is read item by item as
// the program's own input statement reads a data file: leading blanks and line
// ends are skipped, a number is the leading characters of its item, and a byte
// 26 ends the file.
#include "moundex/files/run_file.h"

#include <cmath>
#include <limits>
#include <string>

#include "moundex/console/text_console.h"
#include "moundex/params/checks.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr char EndOfFileByte = 26;
constexpr int TextItemCount = 2;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The items of a file's text, one after another.
class ItemReader {
 public:
  explicit ItemReader(std::string_view text) : text_(text.substr(0, text.find(EndOfFileByte))) {}

  // False when the file ends before the item starts.
  bool NextNumber(double& value) {
    SkipBlanksAndLineEnds();
    if (at_ == text_.size()) return false;
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] != ' ' && text_[at_] != ',' && !IsLineEnd(text_[at_])) ++at_;
    const LeadingNumber number = ReadLeadingNumber(text_.substr(start, at_ - start));
    value = number.outOfRange ? std::numeric_limits<double>::infinity() : number.value;
    // Blanks after a number belong to its separator.
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    SkipSeparator();
    return true;
  }

  // False when the file ends before the item is complete.
  bool NextText(std::string& value) {
    SkipBlanksAndLineEnds();
    if (at_ == text_.size()) return false;
    if (text_[at_] == '"') {
      const std::size_t closing = text_.find('"', at_ + 1);
      if (closing == std::string_view::npos) return false;
      value = std::string(text_.substr(at_ + 1, closing - at_ - 1));
      at_ = closing + 1;
      while (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_])) ++at_;
    } else {
      const std::size_t start = at_;
      while (at_ < text_.size() && text_[at_] != ',' && !IsLineEnd(text_[at_])) ++at_;
      value = std::string(text_.substr(start, at_ - start));
      value.erase(value.find_last_not_of(' ') + 1);
    }
    SkipSeparator();
    return true;
  }

 private:
  void SkipBlanksAndLineEnds() {
    while (at_ < text_.size() && (text_[at_] == ' ' || IsLineEnd(text_[at_]))) ++at_;
  }

  // One comma, or one line end (CR, LF or CR LF).
  void SkipSeparator() {
    if (at_ >= text_.size()) return;
    if (text_[at_] == ',' || text_[at_] == '\n') {
      ++at_;
    } else if (text_[at_] == '\r') {
      ++at_;
      if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

void AppendNumberLine(std::string& text, double value) {
  AppendNumberText(text, value);
  text += ' ';
  text += LineEnd;
}

bool IsWholeNumberFrom(double value, double low) { return value >= low && value == std::floor(value); }

// The items that are parameters held as numbers, and their fields.
struct ParameterItem {
  RunFileItem item;
  double RunParameters::*field;
};
constexpr ParameterItem ParameterItems[] = {
    {RechargeRateItem, &RunParameters::rechargeRate},
    {TransmissivityItem, &RunParameters::transmissivity},
    {SpecificYieldItem, &RunParameters::specificYield},
    {BeginningTimeItem, &RunParameters::beginningTime},
    {FinalTimeItem, &RunParameters::finalTime},
    {TimeIncrementItem, &RunParameters::timeIncrement},
    {PeriodEndItem, &RunParameters::periodEnd},
    {FinalDistanceItem, &RunParameters::finalDistance},
    {DistanceIncrementItem, &RunParameters::distanceIncrement},
    {DepthOrThicknessItem, &RunParameters::depthOrThickness},
    {BasinWidthItem, &RunParameters::basinWidth},
    {BasinLengthItem, &RunParameters::basinLength},
    {AngleItem, &RunParameters::angle},
    {SiteDistanceItem, &RunParameters::siteDistance},
    {DischargeRateItem, &RunParameters::dischargeRate},
};

}  // namespace

std::array<double, NumberItemCount> ItemsOfRun(const RunParameters& run, double basinHalfExtent, int valueCount) {
  std::array<double, NumberItemCount> items{};
  for (const ParameterItem& item : ParameterItems) items[item.item] = run.*item.field;
  items[SiteOptionItem] = run.siteOption;
  items[BasinHalfExtentItem] = basinHalfExtent;
  items[ValueCountItem] = valueCount;
  items[SourceKindItem] = run.sourceKind;
  return items;
}

void ParametersFromItems(const double* items, RunParameters& run) {
  for (const ParameterItem& item : ParameterItems) run.*item.field = items[item.item];
  run.siteOption = static_cast<int>(items[SiteOptionItem]);
  run.sourceKind = static_cast<int>(items[SourceKindItem]);
}

std::string RunFileText(const RunFileRecord& record) {
  std::string text;
  text.reserve(32 * (record.values.size() + NumberItemCount + TextItemCount));
  for (double item : record.items) AppendNumberLine(text, item);
  text += record.moundProfile + LineEnd;
  text += record.streamDischarge + LineEnd;
  for (double value : record.values) AppendNumberLine(text, value);
  return text;
}

bool IsRunOfThisProgram(const RunFileRecord& record) {
  for (double item : record.items) {
    if (!std::isfinite(item)) return false;
  }
  const auto& items = record.items;
  const double site = items[SiteOptionItem];
  const double kind = items[SourceKindItem];
  if (!IsWholeNumberFrom(items[ValueCountItem], 0)) return false;
  if (kind != 1 && kind != 2) return false;
  if (site != 1 && site != 2 && site != 3) return false;
  RunParameters run;
  ParametersFromItems(items.data(), run);
  run.calculateMoundProfile = record.moundProfile;
  run.calculateStreamDischarge = record.streamDischarge;
  return PassesEveryCheck(run);
}

RunFileReading ReadRunFileText(std::string_view text, int start, RunFileRecord& record) {
  // The record's cells up to its text items must lie in the store.
  if (static_cast<long long>(start) + 21 > ValueStoreLastIndex) return RunFileReading::OutOfMemory;
  ItemReader reader(text);
  for (double& item : record.items) {
    if (!reader.NextNumber(item)) return RunFileReading::EndedEarly;
  }
  if (!reader.NextText(record.moundProfile) || !reader.NextText(record.streamDischarge)) {
    return RunFileReading::EndedEarly;
  }
  if (!IsRunOfThisProgram(record)) return RunFileReading::Foreign;

  const double n = record.items[ValueCountItem];
  if (!(static_cast<double>(start) + 22 + n < ValueStoreLastIndex)) return RunFileReading::OutOfMemory;
  record.values.assign(static_cast<std::size_t>(n) + 1, 0.0);
  for (double& value : record.values) {
    if (!reader.NextNumber(value)) return RunFileReading::EndedEarly;
    if (!std::isfinite(value)) return RunFileReading::Foreign;
  }
  return RunFileReading::Read;
}

}  // namespace moundex
