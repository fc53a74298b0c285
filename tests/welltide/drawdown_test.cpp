// The drawdown computation on plain texts and list selections, without a window.

#include "drawdown.h"

#include <QObject>
#include <QString>
#include <QtTest>

#include <cmath>
#include <limits>

using welltide::DrawdownInputs;
using welltide::DrawdownOutcome;
using welltide::UnitMode;
using welltide::UnitSelections;

// QTest columns carry values as meta-types. The macro has to stand outside every namespace and
// ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(welltide::DrawdownOutcome)
Q_DECLARE_METATYPE(welltide::UnitMode)
Q_DECLARE_METATYPE(welltide::UnitSelections)

namespace {

constexpr int None = welltide::NoSelection;

// The lines picked in the four unit lists, counted from 0. Time comes first here but fourth in
// Inputs, and since both are filled by position, a swapped argument still compiles.
UnitSelections Sel(int time, int transmissivity, int radius, int discharge) {
  return UnitSelections{time, transmissivity, radius, discharge};
}

// NoneSelected goes in where a row tests the choice of defaults, and DefaultsSelected is what must
// come back. The same line numbers serve both unit modes; only the units behind them differ.
const UnitSelections NoneSelected = Sel(None, None, None, None);
const UnitSelections DefaultsSelected = Sel(3, 0, 0, 1);    // day, ft2/day|m2/day, ft|meters, ft3/day|m3/day
const UnitSelections WorkedExampleUnits = Sel(3, 0, 0, 0);  // day, ft2/day, ft, gal/min

// The five texts as typed, not yet read as numbers, so a row can also hold blanks or trailing
// letters.
DrawdownInputs Inputs(const char* transmissivity, const char* storage, const char* radius, const char* time,
                      const char* discharge) {
  return DrawdownInputs{transmissivity, storage, radius, time, discharge};
}

}  // namespace

// Each test slot runs once for every row that the slot of the same name ending in _data has added.
// The rows go from the parts to the whole: reading a number, formatting a result, the series, then
// the full calculation and its unit conversions.
class DrawdownTest : public QObject {
  Q_OBJECT

 private slots:
  void readNumber_data();
  void readNumber();
  void formatDrawdown_data();
  void formatDrawdown();
  void wellFunction_data();
  void wellFunction();
  void calculation_data();
  void calculation();
  void unitConversion_data();
  void unitConversion();
};

void DrawdownTest::readNumber_data() {
  // A string literal streamed into a row is stored as a QString, so text columns are declared with
  // that type.
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("expected");
  const double inf = std::numeric_limits<double>::infinity();

  // Text that holds no number reads as 0 rather than as an error, so a blank box and a typed zero
  // are the same to the calculation.
  QTest::newRow("single space of a fresh box") << " " << 0.0;
  QTest::newRow("empty") << "" << 0.0;
  QTest::newRow("trailing letters") << "12abc" << 12.0;
  QTest::newRow("exponent") << "1e3" << 1000.0;
  QTest::newRow("no number") << "abc" << 0.0;
  // Blanks are skipped wherever they stand, so the digits on either side join: " 1 2 . 5 " gives
  // 12.5.
  QTest::newRow("blanks inside the number") << " 1 2 . 5 " << 12.5;
  QTest::newRow("signed with negative exponent") << "-3.5E-2" << -0.035;
  QTest::newRow("plus sign") << "+7" << 7.0;
  QTest::newRow("leading point") << ".5" << 0.5;
  QTest::newRow("trailing point") << "5." << 5.0;
  QTest::newRow("comma ends the number") << "1,5" << 1.0;
  // An exponent letter or sign with no digits after it is dropped and the number before it is
  // kept, so "4e+x" gives 4.
  QTest::newRow("exponent letter without digits") << "1e" << 1.0;
  QTest::newRow("exponent sign without digits") << "4e+x" << 4.0;
  QTest::newRow("D exponent") << "1D2" << 100.0;
  QTest::newRow("two signs") << "--1" << 0.0;
  QTest::newRow("sign alone") << "-" << 0.0;
  // Overflow gives a signed infinity, not an error; the calculation rows below rely on this for
  // their out-of-range text.
  QTest::newRow("beyond double range") << "1e400" << inf;
  QTest::newRow("beyond double range, negative") << "-25e399" << -inf;
  // This is 1e-403, smaller than the smallest double, and becomes 0.
  QTest::newRow("below double range") << "0.001e-400" << 0.0;
  // The digits decide here: multiplying 0 by an overflowed power of ten would give NaN instead of
  // 0.
  QTest::newRow("zero with huge exponent") << "0.000e999" << 0.0;
}

void DrawdownTest::readNumber() {
  QFETCH(QString, text);
  QFETCH(double, expected);
  // Doubles are compared with a relative tolerance, so a row that expects 0 passes only on a zero.
  QCOMPARE(welltide::ReadNumber(text.toStdString()), expected);
}

void DrawdownTest::formatDrawdown_data() {
  QTest::addColumn<double>("drawdown");
  QTest::addColumn<QString>("expected");

  QTest::newRow("worked example") << 1.1822361356575308 << "1.182";
  QTest::newRow("zero") << 0.0 << "0.000";
  // Plain printf formatting would print "-0.000" here.
  QTest::newRow("negative zero has no sign") << -0.0 << "0.000";
  QTest::newRow("negative") << -1.5 << "-1.500";
  QTest::newRow("below one keeps its zero") << 0.25 << "0.250";
  QTest::newRow("rounds up into the units") << 0.9996 << "1.000";
  QTest::newRow("no thousands separator") << 12345678.9876 << "12345678.988";
  // 0.0625 is 1/16, held exactly in binary, so this is a true tie. Rounding ties to even would
  // give 0.062.
  QTest::newRow("exact half rounds away from zero") << 0.0625 << "0.063";
  QTest::newRow("exact negative half rounds away from zero") << -0.0625 << "-0.063";
  QTest::newRow("just below a half stays down") << 1.0005 << "1.000";  // 1.0005 is 1.000499...
}

void DrawdownTest::formatDrawdown() {
  QFETCH(double, drawdown);
  QFETCH(QString, expected);
  QCOMPARE(QString::fromStdString(welltide::FormatDrawdown(drawdown)), expected);
}

// W(u) built from the series as the calculator does, against the exponential
// integral E1(u); the seven-digit Euler constant alone accounts for 3.5E-8.
void DrawdownTest::wellFunction_data() {
  QTest::addColumn<double>("u");
  QTest::addColumn<double>("exponentialIntegral");

  // The values of u run from very small up to 10, the largest u the calculator still computes. At
  // u = 10 single terms of the series reach about 310 while their sum is only about 2.88, so a
  // series cut short or summed in low precision shows there.
  QTest::newRow("1E-4") << 1e-4 << 8.6332247045747;
  QTest::newRow("2.5E-4, three terms") << 2.5e-4 << 7.71708395957636;
  QTest::newRow("0.01") << 0.01 << 4.03792957653811;
  QTest::newRow("0.1") << 0.1 << 1.82292395841939;
  QTest::newRow("1") << 1.0 << 0.21938393439552;
  QTest::newRow("5") << 5.0 << 0.00114829559127533;
  QTest::newRow("7.5, 38 terms") << 7.5 << 6.58308932670802e-5;
  QTest::newRow("10, the limit") << 10.0 << 4.15696892968532e-6;
}

void DrawdownTest::wellFunction() {
  QFETCH(double, u);
  QFETCH(double, exponentialIntegral);
  // WellFunctionSeries gives only the sum of the power terms; the constant and the logarithm are
  // added here.
  const double w = (-0.5772157 - std::log(u)) + welltide::WellFunctionSeries(u);
  // The tolerance is absolute: 3.5E-8 for the rounded constant and a little for the sum. At u =
  // 10, where W is about 4.16E-6, it amounts to roughly 1.2 percent.
  QVERIFY2(std::abs(w - exponentialIntegral) < 5e-8, qPrintable(QString("W(%1) = %2").arg(u).arg(w, 0, 'g', 12)));
}

void DrawdownTest::calculation_data() {
  QTest::addColumn<UnitMode>("mode");
  QTest::addColumn<DrawdownInputs>("inputs");
  QTest::addColumn<UnitSelections>("given");
  QTest::addColumn<DrawdownOutcome>("outcome");
  QTest::addColumn<QString>("text");
  // The selections expected back after the call, which differ from the given ones where defaults
  // were filled in.
  QTest::addColumn<UnitSelections>("selected");

  const auto E = UnitMode::English;
  const auto M = UnitMode::Metric;
  const auto Text = DrawdownOutcome::ShowText;
  const auto Storage = DrawdownOutcome::StorageMessage;
  const auto Blank = DrawdownOutcome::BlankVariableMessage;
  const auto Nothing = DrawdownOutcome::NothingShown;
  const QString negligible = "negligible: (u > 10)";

  // In ft and days u = r²S / (4Tt) = 100² x 0.001 / (4 x 10000 x 1) = 2.5E-4, so W(u) is 7.717.
  // With Q = 19251.3 ft3/day, Q / (4πT) is 0.1532, and the product is 1.182.
  QTest::newRow("worked example") << E << Inputs("10000", "0.001", "100", "1", "100") << WorkedExampleUnits << Text
                                  << "1.182" << WorkedExampleUnits;
  QTest::newRow("no discharge") << E << Inputs("10000", "0.001", "100", "1", "0") << WorkedExampleUnits << Text
                                << "0.000" << WorkedExampleUnits;
  QTest::newRow("negative discharge") << E << Inputs("10000", "0.001", "100", "1", "-100") << WorkedExampleUnits << Text
                                      << "-1.182" << WorkedExampleUnits;
  QTest::newRow("texts with trailing letters") << E << Inputs("10000ft", "1e-3", "100 ft", "1day", "100gpm")
                                               << WorkedExampleUnits << Text << "1.182" << WorkedExampleUnits;

  // With nothing selected the defaults are chosen; the discharge default is ft3/day.
  QTest::newRow("English defaults") << E << Inputs("10000", "0.001", "100", "1", "19251.336898395722") << NoneSelected
                                    << Text << "1.182" << DefaultsSelected;
  // Here u = 50² x 0.0002 / 4000 = 1.25E-4 and W(u) is 8.410; times 1000 / (4π x 1000) this gives
  // 0.669.
  QTest::newRow("metric defaults") << M << Inputs("1000", "0.0002", "50", "1", "1000") << NoneSelected << Text
                                   << "0.669" << DefaultsSelected;

  // Every text reads as 0, so u is 0/0 and no message appears. The default units are still chosen.
  QTest::newRow("start texts: 0/0 shows nothing")
      << E << Inputs(" ", " ", " ", " ", " ") << NoneSelected << Nothing << "" << DefaultsSelected;
  QTest::newRow("start texts, metric") << M << Inputs(" ", " ", " ", " ", " ") << NoneSelected << Nothing << ""
                                       << DefaultsSelected;
  // A zero radius makes u = 0 with a valid divisor, which brings the blank-variable message. A
  // zero transmissivity or time divides by zero instead and shows nothing.
  QTest::newRow("radius blank") << E << Inputs("10000", "0.001", " ", "1", "100") << NoneSelected << Blank << ""
                                << DefaultsSelected;
  QTest::newRow("storage zero") << E << Inputs("10000", "0", "100", "1", "100") << WorkedExampleUnits << Blank << ""
                                << WorkedExampleUnits;
  // u is -2.5E-4, which has no logarithm, and is answered like u = 0.
  QTest::newRow("negative storage gives negative u")
      << E << Inputs("10000", "-0.001", "100", "1", "100") << WorkedExampleUnits << Blank << "" << WorkedExampleUnits;
  QTest::newRow("transmissivity blank: division by zero")
      << E << Inputs(" ", "0.001", "100", "1", "100") << WorkedExampleUnits << Nothing << "" << WorkedExampleUnits;
  QTest::newRow("time blank: division by zero")
      << E << Inputs("10000", "0.001", "100", " ", "100") << WorkedExampleUnits << Nothing << "" << WorkedExampleUnits;
  // Discharge is not part of u, so a blank one is not reported as missing: it scales the result to
  // 0.
  QTest::newRow("discharge blank: no drawdown")
      << E << Inputs("10000", "0.001", "100", "1", " ") << WorkedExampleUnits << Text << "0.000" << WorkedExampleUnits;
  QTest::newRow("time zero: division by zero")
      << E << Inputs("10000", "0.001", "100", "0", "100") << WorkedExampleUnits << Nothing << "" << WorkedExampleUnits;

  // The storage test comes before any list is looked at.
  QTest::newRow("storage one") << E << Inputs("10000", "1", "100", "1", "100") << NoneSelected << Storage << ""
                               << NoneSelected;
  QTest::newRow("storage 1.5") << M << Inputs("10000", "1.5", "100", "1", "100") << NoneSelected << Storage << ""
                               << NoneSelected;
  // The largest storage tried below the limit of 1. With a radius of 1, u is about 2.5E-5, so a
  // drawdown is still computed.
  QTest::newRow("storage 0.9999 accepted")
      << E << Inputs("10000", "0.9999", "1", "1", "100") << WorkedExampleUnits << Text << "1.535" << WorkedExampleUnits;

  // u = 1000² x 0.2 / (4 x 100 x 1) = 500.
  QTest::newRow("u = 500 is negligible") << E << Inputs("100", "0.2", "1000", "1", "100") << NoneSelected << Text
                                         << negligible << DefaultsSelected;
  // u = 20² x 0.5 / (4 x 5 x 1) = 10 exactly, so the limit itself is still computed. The large
  // discharge lifts the tiny W(u) to a drawdown visible in three decimals.
  QTest::newRow("u exactly 10 is computed")
      << E << Inputs("5", "0.5", "20", "1", "1e6") << NoneSelected << Text << "0.066" << DefaultsSelected;
  // The slightly shorter time raises u to about 10.0001, just past the limit.
  QTest::newRow("u just above 10 is negligible")
      << E << Inputs("5", "0.5", "20", "0.99999", "1e6") << NoneSelected << Text << negligible << DefaultsSelected;

  // Values must fit a float, whose limit is about 3.4E38. This one ends the calculation before the
  // storage message and before the lists are given their defaults, so the selections come back
  // unset.
  QTest::newRow("storage beyond float range")
      << E << Inputs("10000", "1e39", "100", "1", "100") << NoneSelected << Nothing << "" << NoneSelected;
  QTest::newRow("transmissivity beyond float range")
      << E << Inputs("1e39", "0.001", "100", "1", "100") << WorkedExampleUnits << Nothing << "" << WorkedExampleUnits;
  // 1e38 fits a float as typed, but times 86400 for ft3/sec it becomes 8.64E42.
  QTest::newRow("discharge beyond float range once converted")
      << E << Inputs("10000", "0.001", "100", "1", "1e38") << Sel(3, 0, 0, 2) << Nothing << "" << Sel(3, 0, 0, 2);
  QTest::newRow("text beyond double range") << E << Inputs("10000", "0.001", "1e999", "1", "100") << WorkedExampleUnits
                                            << Nothing << "" << WorkedExampleUnits;
  // Each input fits a float, and so does the squared radius at 1E38, but u comes to about 1.25E67.
  QTest::newRow("u beyond float range") << E << Inputs("1e-30", "0.5", "1e19", "1", "100") << WorkedExampleUnits
                                        << Nothing << "" << WorkedExampleUnits;
}

void DrawdownTest::calculation() {
  QFETCH(UnitMode, mode);
  QFETCH(DrawdownInputs, inputs);
  QFETCH(UnitSelections, given);
  QFETCH(DrawdownOutcome, outcome);
  QFETCH(QString, text);
  QFETCH(UnitSelections, selected);

  const welltide::DrawdownResult result = welltide::ComputeDrawdownText(inputs, mode, given);
  QCOMPARE(result.outcome, outcome);
  QCOMPARE(QString::fromStdString(result.text), text);
  // Compared with == inside QVERIFY, so a failure does not print the differing selections.
  QVERIFY(result.selections == selected);
}

// One quantity typed in two units must give the same drawdown; the other inputs
// are those of the worked example in working units.
void DrawdownTest::unitConversion_data() {
  QTest::addColumn<UnitMode>("mode");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("text");
  // The line of the unit in its own list, counted from 0; workingEntry is the line of the unit the
  // calculation works in, day for time.
  QTest::addColumn<int>("entry");
  QTest::addColumn<QString>("workingText");
  QTest::addColumn<int>("workingEntry");

  const auto E = UnitMode::English;
  const auto M = UnitMode::Metric;
  QTest::newRow("36 hr") << E << "time"
                         << "36" << 2 << "1.5" << 3;
  // A year counts as 365 days.
  QTest::newRow("2 yr") << E << "time"
                        << "2" << 4 << "730" << 3;
  QTest::newRow("86400 sec") << E << "time"
                             << "86400" << 0 << "1" << 3;
  QTest::newRow("2880 min") << M << "time"
                            << "2880" << 1 << "2" << 3;
  // 7.48 gallons make a cubic foot, so 74800 / 7.48 = 10000. The gal/min row uses the same factor:
  // 100 x 1440 / 7.48 = 19251.34.
  QTest::newRow("gpd/ft") << E << "transmissivity"
                          << "74800" << 1 << "10000" << 0;
  QTest::newRow("miles") << E << "radius"
                         << "1" << 1 << "5280" << 0;
  QTest::newRow("gal/min") << E << "discharge"
                           << "100" << 0 << "19251.336898395722" << 1;
  QTest::newRow("ft3/sec") << E << "discharge"
                           << "1" << 2 << "86400" << 1;
  // 1 cm2 is 1E-4 m2, and 86400 seconds make a day: 8.64 m2/day.
  QTest::newRow("cm2/sec") << M << "transmissivity"
                           << "1" << 1 << "8.64" << 0;
  QTest::newRow("kilometers") << M << "radius"
                              << "0.25" << 1 << "250" << 0;
  // 1000 liters are 1 m3, and a day has 1440 minutes.
  QTest::newRow("liters/min") << M << "discharge"
                              << "1000" << 0 << "1440" << 1;
  QTest::newRow("m3/sec") << M << "discharge"
                          << "0.5" << 2 << "43200" << 1;
}

void DrawdownTest::unitConversion() {
  QFETCH(UnitMode, mode);
  QFETCH(QString, quantity);
  QFETCH(QString, text);
  QFETCH(int, entry);
  QFETCH(QString, workingText);
  QFETCH(int, workingEntry);

  // Replaces one quantity and its unit line in the worked example and leaves the rest alone.
  // Metric rows use the same base numbers read as metric units, which does no harm, as results are
  // compared only within one mode.
  auto computeWith = [&](const QString& typed, int line) {
    DrawdownInputs inputs = Inputs("10000", "0.001", "100", "1", "19251.336898395722");
    UnitSelections selections = Sel(3, 0, 0, 1);
    const std::string value = typed.toStdString();
    if (quantity == "time") {
      inputs.time = value;
      selections.time = line;
    } else if (quantity == "transmissivity") {
      inputs.transmissivity = value;
      selections.transmissivity = line;
    } else if (quantity == "radius") {
      inputs.radius = value;
      // The last branch takes any other name, so a misspelt quantity in a row would be tested as
      // discharge.
      selections.radius = line;
    } else {
      inputs.discharge = value;
      selections.discharge = line;
    }
    return welltide::ComputeDrawdownText(inputs, mode, selections);
  };

  // For "36 hr" both calls use 1.5 days and give about 1.244; the last check reads 36 as days and
  // gets about 1.731.
  const welltide::DrawdownResult converted = computeWith(text, entry);
  const welltide::DrawdownResult working = computeWith(workingText, workingEntry);
  // Both must have reached a text, since two results that show nothing would also agree.
  QCOMPARE(converted.outcome, DrawdownOutcome::ShowText);
  QCOMPARE(working.outcome, DrawdownOutcome::ShowText);
  // Comparing the text with its three decimals leaves room for tiny rounding differences in the
  // conversion.
  QCOMPARE(QString::fromStdString(converted.text), QString::fromStdString(working.text));
  // The same text read in working units must differ, or the unit did nothing.
  QVERIFY(computeWith(text, workingEntry).text != converted.text);
}

// Runs the slots without creating an application object, so a test added here cannot rely on an
// event loop.
QTEST_APPLESS_MAIN(DrawdownTest)
#include "drawdown_test.moc"
