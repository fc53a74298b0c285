// The free numeric format and the three picture formats.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "moundex/console/text_console.h"

namespace moundex {
namespace {

struct FreeCase {
  double number;
  const char* text;
};

TEST(NumberText, WritesTheFreeFormat) {
  const FreeCase cases[] = {
      {6, " 6"},
      {0.15, " .15"},
      {-0.5, "-.5"},
      {-2.5, "-2.5"},
      {10000, " 10000"},
      {1.0 / 3.0, " .3333333333333333"},
      {0.00001, " .00001"},
      {1.5e-10, " .00000000015"},
      {0, " 0"},
      {-0.0, " 0"},
      {-1, "-1"},
      {45, " 45"},
      {192.50048828125, " 192.50048828125"},
      {9.99999883788405E-06, " 9.99999883788405D-06"},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(NumberText(c.number), c.text) << c.number;
}

TEST(NumberText, ChoosesFixedOrExponentFormAtTheBoundaries) {
  const FreeCase cases[] = {
      {1e15, " 1000000000000000"},
      {9999999999999998.0, " 9999999999999998"},  // 16 digits still fit
      {1e16, " 1D+16"},
      {99999999999999984.0, " 9.999999999999998D+16"},
      {1.5e-16, " 1.5D-16"},
      {1e-17, " 1D-17"},
      {-1e-17, "-1D-17"},
      {1.25e-14, " .0000000000000125"},
      {1.25e-15, " 1.25D-15"},                          // fixed form would need e = -17
      {0.09999999999999999, " 9.999999999999999D-02"},  // 16 digits after the point would need e = -17
      {1e100, " 1D+100"},
      {1.7976931348623157e308, " 1.797693134862316D+308"},
      {5e-324, " 4.940656458412465D-324"},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(NumberText(c.number), c.text) << c.number;
}

TEST(NumberText, RoundsHalfUpOnTheExactValue) {
  const FreeCase cases[] = {
      // A 5 exactly in the 17th digit rounds up, not to even.
      {1234567890123456.5, " 1234567890123457"},
      {1234567890123458.5, " 1234567890123459"},
      {-1234567890123456.5, "-1234567890123457"},
      // Exactly 7.08744364771661849999873...: the 17th digit is a 4.
      {7.0874436477166185, " 7.087443647716618"},
      // Digits 17 to 22 read 499999 or 500000: the few digits past the 17th that a
      // quick conversion gives cannot settle the rounding.
      {3.3507709658014595, " 3.350770965801459"},  // exactly ...4594999997370...
      {6.0262007367011865, " 6.026200736701186"},  // exactly ...1864999994941...
      {3.6485496412420515, " 3.648549641242052"},  // exactly ...0515000007981...
      {5.1442589791209965, " 5.144258979120997"},  // exactly ...9965000007287...
      // Exactly 9.999999999999999161...E22: the shortest text "1e+23" is not its value.
      {1e23, " 9.999999999999999D+22"},
      // Sixteen 9s then a 5 or more: the carry gives a new digit and a new form.
      {1e24, " 1D+24"},
      {1e-7, " .0000001"},
      {1e-16, " .0000000000000001"},  // exactly 9.99999999999999997909...E-17
      {1.0 - 0x1p-53, " .9999999999999999"},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(NumberText(c.number), c.text) << c.number;
}

struct PictureCase {
  const char* picture;
  double number;
  const char* text;
};

constexpr const char* StreamRow = "    ######.#  ###.###     #####.#";
constexpr const char* TotalLine = "TOTAL DISCHARGE = +#.#####^^^^ CUBIC FT./DAY";
constexpr const char* ResultsRow = " ########.###     #########.###        ####.###";

TEST(FormatPicture, FillsTheFieldsOfEachPictureInOrder) {
  EXPECT_EQ(FormatPicture(StreamRow, {0.5, -3.25, 100}), "         0.5   -3.250       100.0");
  EXPECT_EQ(FormatPicture(ResultsRow, {1.5, 100, 0.123456}), "        1.500           100.000           0.123");
  EXPECT_EQ(FormatPicture(TotalLine, {12.5}), "TOTAL DISCHARGE = +1.25000D+01 CUBIC FT./DAY");
}

TEST(FormatPicture, RoundsFixedFields) {
  const PictureCase cases[] = {
      {"######.#", 0.5, "     0.5"},  {"######.#", -3.25, "    -3.3"},
      {"######.#", 3.25, "     3.3"},  // 3.25 is exact: half up
      {"######.#", 0.04, "     0.0"}, {"######.#", 0, "     0.0"},
      {"######.#", -0.0, "     0.0"}, {"###.###", 0.0005, "  0.001"},  // exactly 0.000500000000000000010...
      {"###.###", 1.0005, "  1.000"},                                  // exactly 1.000499999999999989...
      {"###.###", 2.0625, "  2.063"}, {"###.###", 999.9996, "%1000.000"},
      {"#.#", -0.5, "-.5"},  // the sign takes the only position before the point
      {"+###.#", 3.25, "  +3.3"},     {"+###.#", -3.25, "  -3.3"},
  };
  for (const PictureCase& c : cases)
    EXPECT_EQ(FormatPicture(c.picture, {c.number}), c.text) << c.picture << " " << c.number;
}

TEST(FormatPicture, MarksNumbersTooWideForTheField) {
  const PictureCase cases[] = {
      {"######.#", 1234567.25, "%1234567.3"},        // one more position: in full
      {"######.#", -123456.25, "%-123456.3"},        // the sign needs the extra position
      {"######.#", 1234567890.25, "%1234567890.3"},  // four more: still in full
      {"######.#", 12345678901.5, "%1.2D+10"},       // five more: exponent form
      {"######.#", -12345678901.5, "%-1.2D+10"},    {"####.###", 1e300, "%1.000D+300"},
  };
  for (const PictureCase& c : cases)
    EXPECT_EQ(FormatPicture(c.picture, {c.number}), c.text) << c.picture << " " << c.number;
}

TEST(FormatPicture, WritesExponentFields) {
  const PictureCase cases[] = {
      {"+#.#####^^^^", 12.5, "+1.25000D+01"},
      {"+#.#####^^^^", 0.002, "+2.00000D-03"},
      {"+#.#####^^^^", -12.5, "-1.25000D+01"},
      {"+#.#####^^^^", 0, "+0.00000D+00"},
      {"+#.#####^^^^", 9.999996, "+1.00000D+01"},
      {"+#.#####^^^^", 1.328125, "+1.32813D+00"},  // exact 5 in the first dropped digit
      {"+#.#####^^^^", 3e-150, "+3.00000D-150"},
  };
  for (const PictureCase& c : cases)
    EXPECT_EQ(FormatPicture(c.picture, {c.number}), c.text) << c.picture << " " << c.number;
}

TEST(FormatPicture, NamesNaNAndInfinitiesInTheFieldsWidth) {
  const double inf = HUGE_VAL;
  const double nan = std::nan("");
  EXPECT_EQ(FormatPicture(StreamRow, {nan, inf, -inf}), "         NaN      Inf        -Inf");
  EXPECT_EQ(FormatPicture(ResultsRow, {inf, nan, -inf}), "          Inf               NaN            -Inf");
  EXPECT_EQ(FormatPicture(TotalLine, {inf}), "TOTAL DISCHARGE =         +Inf CUBIC FT./DAY");
  EXPECT_EQ(FormatPicture(TotalLine, {-inf}), "TOTAL DISCHARGE =         -Inf CUBIC FT./DAY");
  EXPECT_EQ(FormatPicture(TotalLine, {-nan}), "TOTAL DISCHARGE =          NaN CUBIC FT./DAY");
  // The extremes of the finite range still get digits.
  EXPECT_EQ(FormatPicture("######.#", {-1.7976931348623157e308}), "%-1.8D+308");
  EXPECT_EQ(FormatPicture(TotalLine, {5e-324}), "TOTAL DISCHARGE = +4.94066D-324 CUBIC FT./DAY");
}

TEST(NumberText, NamesNaNAndInfinities) {
  EXPECT_EQ(NumberText(std::nan("")), " NaN");
  EXPECT_EQ(NumberText(-std::nan("")), " NaN");
  EXPECT_EQ(NumberText(HUGE_VAL), " Inf");
  EXPECT_EQ(NumberText(-HUGE_VAL), "-Inf");
}

TEST(FormatPicture, StopsAtAFieldWithoutANumberAndReusesThePictureForMore) {
  EXPECT_EQ(FormatPicture(TotalLine, {}), "TOTAL DISCHARGE = ");
  EXPECT_EQ(FormatPicture("A ##", {1, 2}), "A  1A  2");
  EXPECT_EQ(FormatPicture("CUBIC FT./DAY", {1}), "CUBIC FT./DAY");
}

}  // namespace
}  // namespace moundex
