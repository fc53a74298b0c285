// What an engineer may type into a table of runs: the screen's labels in any
// case and spacing, metric units, a conductivity and thickness in place of the
// transmissivity, and the table a spreadsheet saves with ";" and a decimal
// comma. The conversions are checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "moundex/commands/case_table.h"
#include "moundex/commands/units.h"

namespace moundex {
namespace {

using testing::ReadBytes;

// The share of itself by which a corrected value may differ from its 50-digit
// value: the iteration stops once b moves by less than 1E-12 of itself.
constexpr double LinearRiseShare = 1E-12;

// The run of a one-row table, refused or not.
BatchCase OneRow(const std::string& header, const std::string& row) {
  // The header and the row are joined into a whole table with CR LF line ends, so a test goes
  // through the same reading as a real file. A fault of the header still throws CaseTableError
  // from here; a fault of the row comes back in the case's refusal.
  const std::vector<BatchCase> cases = ReadTableRows(header + "\r\n" + row + "\r\n");
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns one. The test for an empty list below then keeps front() off an empty
  // vector.
  EXPECT_EQ(cases.size(), 1u);
  return cases.empty() ? BatchCase{} : cases.front();
}

// A column is recognised whatever its case, its blanks and the dots after its units, and its
// number lands in the run's field unchanged. No cell here needs a conversion, so the values are
// compared exactly.
TEST(CaseTableNames, TheScreensLabelsInAnyCaseAndSpacingNameTheSameColumns) {
  // The pointer to member names the field of RunParameters the cell must reach, so one loop can
  // check columns that go to different fields.
  struct Case {
    const char* column;
    const char* cell;
    double RunParameters::*field;
    double value;
  };
  const Case cases[] = {
      {"RECHARGE RATE (ft./day)", "2.5", &RunParameters::rechargeRate, 2.5},
      {"recharge rate (FT/DAY)", "2.5", &RunParameters::rechargeRate, 2.5},
      {"TRANSMISSIVITY (sq. ft./day)", "5000", &RunParameters::transmissivity, 5000},
      {"Transmissivity (sq.ft./day)", "5000", &RunParameters::transmissivity, 5000},
      {"DEPTH TO WATER (ft.)", "30", &RunParameters::depthOrThickness, 30},
      {"  basin   width  (ft.) ", "150", &RunParameters::basinWidth, 150},
      {"BASIN LENGTH (ft.)", "250", &RunParameters::basinLength, 250},
      {"ANGLE FROM X- AXIS (deg.)", "45", &RunParameters::angle, 45},
      {"BEGINNING TIME", "5", &RunParameters::beginningTime, 5},
      {"END OF RECHARGE PERIOD (days)", "20", &RunParameters::periodEnd, 20},
      {"DISTANCE TO BOUNDARY (ft.)", "300", &RunParameters::siteDistance, 300},
      {"distance increment (ft.)", "50", &RunParameters::distanceIncrement, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // A pit beside an impermeable boundary accepts all the columns listed above. Without the
    // boundary, DISTANCE TO BOUNDARY would be refused as not a parameter of the run.
    const BatchCase read =
        OneRow(std::string("SOURCE,SITE,") + c.column, std::string("RECHARGE PIT,IMPERMEABLE BOUNDARY,") + c.cell);
    EXPECT_EQ(read.refusal, "");
    EXPECT_EQ(read.run.*c.field, c.value);
  }
  // The two flags are texts, so they do not fit the list of double fields above. A stream is
  // needed for a discharge to it, and the cells differ (NO and YES) so that a mix-up of the two
  // columns shows.
  const BatchCase flags = OneRow("SOURCE,SITE,calculate mound profile,CALCULATE DISCHARGE TO STREAM",
                                 "RECHARGE PIT,STREAM IN VICINITY,NO,YES");
  EXPECT_EQ(flags.run.calculateMoundProfile, "NO");
  EXPECT_EQ(flags.run.calculateStreamDischarge, "YES");
  // A well's labels lead to fields a pit uses too: the end of the discharge period goes to
  // periodEnd, and the saturated thickness to depthOrThickness, which holds the depth to water for
  // a pit.
  const BatchCase well = OneRow("SOURCE,SITE,DISCHARGE RATE (gpm),END OF DISCHARGE PERIOD,SATURATED THICKNESS (ft.)",
                                "DISCHARGE WELL,NO STREAM IN VICINITY,750,12,60");
  EXPECT_EQ(well.refusal, "");
  EXPECT_EQ(well.run.dischargeRate, 750);
  EXPECT_EQ(well.run.periodEnd, 12);
  EXPECT_EQ(well.run.depthOrThickness, 60);
}

TEST(CaseTableNames, TheHelpListsEveryNameAndItsMetricAndScreenSpellings) {
  const std::string help = CaseColumnsHelp();
  // The names come from the table code itself, so a column added there without appearing in the
  // help fails here. The spellings below are written out because they are other ways to name the
  // same columns.
  for (const std::string& name : CaseColumnNames(TableForm{{}, true})) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  for (const char* name : {"DISCHARGE RATE (L/S)", "DISCHARGE RATE (CU.M/DAY)", "TRANSMISSIVITY (SQ.M/DAY)",
                           "DEPTH (M)", "DEPTH TO WATER (ft.)", "TRANSMISSIVITY (sq. ft./day)"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
}

// Worked by hand with 0.3048 m to the foot and 3.785411784 litres to the
// gallon: 30.48 m = 100 ft, 929.0304 sq m/d = 10000 sq ft/d, 1.8288 m/d = 6
// ft/d, 31.5450982 L/s = 500 gpm, 2725.49648448 cu m/d = 500 gpm, 47.3176473
// L/s = 750 gpm.
TEST(CaseTableUnits, MetricCellsAreReadAsTheProgramsFeet) {
  // Lengths are divided by 0.3048: 7.62 m is 25 ft, 91.44 m is 300 ft and 121.92 m is 400 ft. One
  // heading uses the screen's words with a metric unit, DEPTH TO WATER (m.), to show that the two
  // spellings combine.
  const BatchCase pit = OneRow(
      "SOURCE,SITE,RECHARGE RATE (M/DAY),TRANSMISSIVITY (SQ.M/DAY),WIDTH (M),LENGTH (M),DEPTH TO WATER (m.),"
      "FINAL DISTANCE (M),DISTANCE INCREMENT (M),STREAM DISTANCE (M)",
      "RECHARGE PIT,STREAM IN VICINITY,1.8288,929.0304,30.48,60.96,7.62,121.92,30.48,91.44");
  // A refused row ends the test here, since its fields need not hold the cells' values.
  ASSERT_EQ(pit.refusal, "");
  // The conversion rounds, so these checks allow the last few binary digits to differ
  // (EXPECT_DOUBLE_EQ accepts 4 units in the last place).
  EXPECT_DOUBLE_EQ(pit.run.rechargeRate, 6);
  EXPECT_DOUBLE_EQ(pit.run.transmissivity, 10000);
  EXPECT_DOUBLE_EQ(pit.run.basinWidth, 100);
  EXPECT_DOUBLE_EQ(pit.run.basinLength, 200);
  EXPECT_DOUBLE_EQ(pit.run.depthOrThickness, 25);
  EXPECT_DOUBLE_EQ(pit.run.finalDistance, 400);
  EXPECT_DOUBLE_EQ(pit.run.distanceIncrement, 100);
  EXPECT_DOUBLE_EQ(pit.run.siteDistance, 300);
  EXPECT_DOUBLE_EQ(OneRow("SOURCE,SITE,DISCHARGE RATE (L/S)", "DISCHARGE WELL,NO STREAM IN VICINITY,31.5450982")
                       .run.dischargeRate,
                   500);
  // Whatever column comes after it.
  EXPECT_DOUBLE_EQ(OneRow("SOURCE,SITE,DISCHARGE RATE (CU.M/DAY),FINAL DISTANCE (M)",
                          "DISCHARGE WELL,NO STREAM IN VICINITY,2725.49648448,")
                       .run.dischargeRate,
                   500);
  // 1E308 m is more feet than a number holds.
  EXPECT_EQ(OneRow("SOURCE,SITE,WIDTH (M)", "RECHARGE PIT,NO STREAM IN VICINITY,1E308").refusal,
            "WIDTH (M) '1E308' is beyond the range of numbers in feet");
  // The editors' tests in the table's units: a foot is 0.3048 m.
  EXPECT_EQ(OneRow("SOURCE,SITE,SATURATED THICKNESS (M)", "DISCHARGE WELL,NO STREAM IN VICINITY,0.3").refusal,
            "SATURATED THICKNESS (M) must be more than 0.3048");
  // The default basin is 200 ft long, so the boundary must stand more than 100 ft away, which is
  // 30.48 m. The cell's 30 m is about 98.4 ft and falls short, and the message gives the limit in
  // the table's metres.
  EXPECT_EQ(OneRow("SOURCE,SITE,BOUNDARY DISTANCE (M)", "RECHARGE PIT,IMPERMEABLE BOUNDARY,30").refusal,
            "BOUNDARY DISTANCE (M) must be more than half the basin length (30.48)");
  // 0.3048 m is exactly the 1 ft width that marks a well. The message repeats the cell in metres,
  // but the 200 by 200 that would replace it is in feet.
  EXPECT_EQ(OneRow("SOURCE,SITE,WIDTH (M)", "RECHARGE PIT,NO STREAM IN VICINITY,0.3048").refusal,
            "WIDTH (M) 0.3048 is taken by the parameter screen as a well's, and replaced by 200 by 200");
}

// The unit system is a property of the whole table, so a mix refuses the table and not a row.
// Gallons per minute count with feet. A column given in two units is reported as a repeat before
// the mix is looked at, and two metric units of one quantity are a repeat as well.
TEST(CaseTableUnits, FeetAndMetresInOneTableAreRefused) {
  const struct {
    const char* header;
    const char* message;
  } cases[] = {
      {"SOURCE,SITE,WIDTH (FT),LENGTH (M)",
       "the table gives 'WIDTH (FT)' in feet and 'LENGTH (M)' in metres: every column of a table is in feet or "
       "every one in metres"},
      {"SOURCE,SITE,DISCHARGE RATE (GPM),DEPTH (M)",
       "the table gives 'DISCHARGE RATE (GPM)' in feet and 'DEPTH (M)' in metres: every column of a table is in "
       "feet or every one in metres"},
      {"SOURCE,SITE,WIDTH (FT),width (m)", "the column 'width (m)' is given twice (also as 'WIDTH (FT)')"},
      {"SOURCE,SITE,DISCHARGE RATE (L/S),DISCHARGE RATE (CU.M/DAY)",
       "the column 'DISCHARGE RATE (CU.M/DAY)' is given twice (also as 'DISCHARGE RATE (L/S)')"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    try {
      // A header without rows is enough, because the columns are checked while the table is read.
      // If nothing is thrown, the next line fails the test.
      ReadCaseTable(std::string(c.header) + "\r\n");
      ADD_FAILURE() << "no error";
    } catch (const CaseTableError& error) {
      // The whole message is compared, so both headings must be quoted as they were typed, such as
      // 'width (m)' in small letters.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // Days, degrees and plain numbers go with either.
  EXPECT_NO_THROW(ReadCaseTable("SOURCE,SITE,WIDTH (M),FINAL TIME (DAYS),ANGLE (DEGREES),SPECIFIC YIELD\r\n"));
}

// The transmissivity is the conductivity times a thickness, and which column gives the thickness
// depends on the source. The header holds both thickness columns, so each row shows which of them
// is used or refused.
TEST(CaseTableAquifer, AConductivityAndThicknessStandForTheTransmissivity) {
  const std::string header =
      "SOURCE,SITE,TRANSMISSIVITY (SQ.FT/DAY),HYDRAULIC CONDUCTIVITY (FT/DAY),INITIAL SATURATED THICKNESS (FT),"
      "SATURATED THICKNESS (FT)";
  // The transmissivity cell is left empty: 12.5 ft/d over 40 ft gives 500 sq ft/d. A filled cell
  // would conflict with the conductivity and refuse the row.
  const BatchCase pit = OneRow(header, "RECHARGE PIT,NO STREAM IN VICINITY,,12.5,40,");
  ASSERT_EQ(pit.refusal, "");
  EXPECT_EQ(pit.run.transmissivity, 500);
  // The two factors are kept beside the product, because the product alone could not tell 12.5
  // times 40 from 20 times 25.
  EXPECT_EQ(pit.aquifer.conductivity, 12.5);
  EXPECT_EQ(pit.aquifer.initialThickness, 40);
  // A well's thickness is its saturated thickness: 20 ft/d over 40 ft.
  const BatchCase well = OneRow(header, "DISCHARGE WELL,NO STREAM IN VICINITY,,20,,40");
  ASSERT_EQ(well.refusal, "");
  EXPECT_EQ(well.run.transmissivity, 800);
  // In metres: 3.048 m/d over 15.24 m is 10 ft/d over 50 ft.
  const BatchCase metric =
      OneRow("SOURCE,SITE,HYDRAULIC CONDUCTIVITY (M/DAY),INITIAL SATURATED THICKNESS (M)",
             "RECHARGE PIT,NO STREAM IN VICINITY,3.048,15.24");
  // Both factors are converted from metres before they are multiplied, so the product may differ
  // from 500 in its last digits.
  EXPECT_DOUBLE_EQ(metric.run.transmissivity, 500);
  // Each row breaks one rule: both ways of giving the transmissivity, one factor without the
  // other, the thickness column of the other source, a factor that is not above 0, text in place
  // of a number. In the last row each 1e200 is a valid double, but their product, 1e400, is beyond
  // the largest, about 1.8e308, so the product needs a test of its own.
  const struct {
    const char* row;
    const char* refusal;
  } refused[] = {
      {"RECHARGE PIT,NO STREAM IN VICINITY,500,12.5,40,",
       "the row gives both TRANSMISSIVITY (SQ.FT/DAY) and HYDRAULIC CONDUCTIVITY (FT/DAY): its transmissivity is "
       "one or the other"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,,12.5,,",
       "HYDRAULIC CONDUCTIVITY (FT/DAY) needs INITIAL SATURATED THICKNESS (FT) for a recharge pit"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,,,40,",
       "INITIAL SATURATED THICKNESS (FT) goes with HYDRAULIC CONDUCTIVITY (FT/DAY), which the row does not give"},
      {"DISCHARGE WELL,NO STREAM IN VICINITY,,20,40,",
       "INITIAL SATURATED THICKNESS (FT) is not a parameter of a discharge well"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,,0,40,", "HYDRAULIC CONDUCTIVITY (FT/DAY) must be more than 0"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,,12.5,-1,", "INITIAL SATURATED THICKNESS (FT) must be more than 0"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,,ten,40,", "HYDRAULIC CONDUCTIVITY (FT/DAY) 'ten' is not a number"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,,1e200,1e200,",
       "HYDRAULIC CONDUCTIVITY (FT/DAY) times the thickness is beyond the range of numbers"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(OneRow(header, c.row).refusal, c.refusal);
  }
}

TEST(CaseTableSeparators, ASemicolonHeaderMakesTheCommaTheDecimalMark) {
  // The rows put the other separator where it must be kept as text: ";" inside a quoted name, and
  // "," inside names with and without quotes. The comma becomes a decimal mark in the number cells
  // and stays a comma in the names.
  const std::vector<BatchCase> cases = ReadTableRows(
      "name;SOURCE;SITE;SPECIFIC YIELD;WIDTH (FT)\r\n"
      "\"a;b\";RECHARGE PIT;NO STREAM IN VICINITY;0,2;150,5\r\n"
      "\"c,d\";RECHARGE PIT;NO STREAM IN VICINITY;\"0,25\";1,5E2\r\n"
      "e, f;RECHARGE PIT;NO STREAM IN VICINITY;0.2;\r\n");
  ASSERT_EQ(cases.size(), 3u);
  EXPECT_EQ(cases[0].name, "a;b");
  EXPECT_EQ(cases[0].refusal, "");
  // Equality with the literal shows that the cell gives the same double as 0.2 written with a
  // point, with no rounding added by the exchange of the mark.
  EXPECT_EQ(cases[0].run.specificYield, 0.2);
  EXPECT_EQ(cases[0].run.basinWidth, 150.5);
  EXPECT_EQ(cases[1].name, "c,d");
  // Quotes around a number make no difference to its reading.
  EXPECT_EQ(cases[1].run.specificYield, 0.25);
  // The decimal comma works together with an exponent: 1,5E2 is 1.5 times 100.
  EXPECT_EQ(cases[1].run.basinWidth, 150);
  // The name is there although the row is refused below, so a message about the row can still say
  // which run it means.
  EXPECT_EQ(cases[2].name, "e, f");
  // "1.000" may be a thousand where "," is the decimal mark: refused, not guessed.
  EXPECT_EQ(cases[2].refusal,
            "SPECIFIC YIELD '0.2' is not a number (a table with ; between its cells writes its decimals with a "
            "comma, as 2,5)");
  // The separator is settled by the header row, and separators within quotes do not count. In the
  // second call the header has a quoted comma and the row below is full of commas, yet the answer
  // is ";".
  EXPECT_EQ(CellSeparatorOf("name;SOURCE;SITE\r\n"), ';');
  EXPECT_EQ(CellSeparatorOf("\"a,b\";SOURCE;SITE\r\n1,2,3"), ';');
  // A comma header stays a comma table, whatever its cells hold.
  EXPECT_EQ(CellSeparatorOf("name,SOURCE,SITE\r\na;b;c"), ',');
  // The header holds one of each mark, so a plain count would be a tie; the quotes decide for the
  // comma.
  EXPECT_EQ(CellSeparatorOf("\"a;b\",SOURCE\r\n"), ',');
}

// The cell of a summary or results line under the column of that name.
std::string Cell(const std::vector<std::string>& lines, std::size_t line, const std::string& column) {
  const std::vector<std::string> header = Fields(lines.at(0));
  const auto at = std::find(header.begin(), header.end(), column);
  EXPECT_NE(at, header.end()) << column;
  // EXPECT_NE above records the failure but goes on, so this return is what keeps a missing column
  // from being read as an index one past the last heading.
  if (at == header.end()) return "";
  return Fields(lines.at(line)).at(static_cast<std::size_t>(at - header.begin()));
}

// Cells left empty take the defaults, so each table states just the numbers that need converting.
// The metric twin below gives the same runs: 5000 sq ft/d is 464.5152 sq m/d, 25 ft is 7.62 m and
// 750 gpm is 47.3176473 L/s.
constexpr const char* FeetTable =
    "name,SOURCE,SITE,RECHARGE RATE (FT/DAY),TRANSMISSIVITY (SQ.FT/DAY),WIDTH (FT),DEPTH (FT),STREAM DISTANCE "
    "(FT),DISCHARGE RATE (GPM)\r\n"
    "pit,RECHARGE PIT,STREAM IN VICINITY,6,5000,100,25,300,\r\n"
    "well,DISCHARGE WELL,NO STREAM IN VICINITY,,,,,,750\r\n";
// The same runs in metres, as a spreadsheet saves them where "," is decimal.
constexpr const char* MetricTable =
    "name;SOURCE;SITE;RECHARGE RATE (M/DAY);TRANSMISSIVITY (SQ.M/DAY);WIDTH (M);DEPTH TO WATER (m);DISTANCE TO "
    "STREAM (m);DISCHARGE RATE (L/S)\r\n"
    "pit;RECHARGE PIT;STREAM IN VICINITY;1,8288;464,5152;30,48;7,62;91,44;\r\n"
    "well;DISCHARGE WELL;NO STREAM IN VICINITY;;;;;;47,3176473\r\n";

// The table's units may change how results are written but not what is computed. The same two runs
// go through the batch in feet and in metres, and the second output is held against the first.
TEST_F(Batch, AMetricTableRunsTheSameRunsAndWritesItsResultsInMetres) {
  std::string errors;
  ASSERT_EQ(RunOnDriveA(FeetTable, errors), 0) << errors;
  // The outputs in feet are copied into strings at once, because the second batch writes files of
  // the same names.
  const std::string feetPit = ReadBytes(Drive('A') / "PIT.DAT");
  const std::string feetWell = ReadBytes(Drive('A') / "WELL.DAT");
  const std::vector<std::string> feetResults = testing::Lines(ReadBytes(Drive('A') / "results.csv"));
  const std::vector<std::string> feetSummary = testing::Lines(ReadBytes(Drive('A') / "summary.csv"));
  // Drive A has to be made ready afresh: without a request to replace, a batch throws when its
  // files already exist.
  SetUp();
  ASSERT_EQ(RunOnDriveA(MetricTable, errors), 0) << errors;
  // The run files must match byte for byte, so the converted metric cells have to end as the same
  // stored numbers as the cells typed in feet.
  EXPECT_EQ(ReadBytes(Drive('A') / "PIT.DAT"), feetPit);
  EXPECT_EQ(ReadBytes(Drive('A') / "WELL.DAT"), feetWell);
  const std::vector<std::string> results = testing::Lines(ReadBytes(Drive('A') / "results.csv"));
  const std::vector<std::string> summary = testing::Lines(ReadBytes(Drive('A') / "summary.csv"));
  // The loop below indexes both lists with one counter, so unequal lengths must end the test here.
  ASSERT_EQ(results.size(), feetResults.size());
  // Only the distance heading carries a unit; the unit of a value stands in its row's quantity.
  // There is no corrected column, since the table gives no conductivity.
  EXPECT_EQ(Fields(results[0]),
            (std::vector<std::string>{"run", "section", "quantity", "time (days)", "distance (m)", "value",
                                      "accurate value"}));
  // Each row as in feet, its names and numbers in metres.
  const struct {
    const char* feet;
    const char* metric;
    double metresEach;
  } units[] = {
      {"HEIGHT (FT)", "HEIGHT (M)", 0.3048},
      {"HEIGHT ON THE FAR SIDE (FT)", "HEIGHT ON THE FAR SIDE (M)", 0.3048},
      {"HEAD AT 1 FOOT (FT)", "HEAD AT 1 FOOT (M)", 0.3048},
      {"DISCHARGE PER UNIT LENGTH (SQ.FT./DAY)", "DISCHARGE PER UNIT LENGTH (SQ.M/DAY)", 0.09290304},
      {"TOTAL DISCHARGE (CUBIC FT./DAY)", "TOTAL DISCHARGE (CU.M/DAY)", 0.028316846592},
      {"WIDTH (FT)", "WIDTH (M)", 0.3048},
      {"DISCHARGE RATE (GPM)", "DISCHARGE RATE (L/S)", 0.0630901964},
  };
  int compared = 0;
  for (std::size_t n = 1; n < results.size(); ++n) {
    const std::vector<std::string> feet = Fields(feetResults[n]);
    const std::vector<std::string> metric = Fields(results[n]);
    ASSERT_EQ(metric.size(), feet.size()) << results[n];
    for (const auto& unit : units) {
      if (feet[2] != unit.feet) continue;
      EXPECT_EQ(metric[2], unit.metric);
      // Fields 5 and 6 are the value and the accurate value. An empty one is skipped, since
      // std::stod throws on text without a number.
      for (const std::size_t value : {5u, 6u}) {
        if (feet[value].empty()) continue;
        // The margin is a share of the value, so small and large numbers are held to about the
        // same count of digits. For a value of 0 the margin is 0 too, and both sides must then be
        // exactly 0.
        EXPECT_NEAR(std::stod(metric[value]), std::stod(feet[value]) * unit.metresEach,
                    1E-13 * std::fabs(std::stod(metric[value])))
            << results[n];
      }
      if (!feet[4].empty()) {
        EXPECT_NEAR(std::stod(metric[4]), std::stod(feet[4]) * 0.3048, 1E-12) << results[n];
      }
      ++compared;
    }
  }
  // Rows with a quantity missing from the list above are passed over, so without this count a
  // change of the quantity names could leave the loop comparing nothing.
  EXPECT_GT(compared, 20);
  // The table's own numbers come back as typed.
  EXPECT_EQ(Cell(summary, 1, "WIDTH (M)"), "30.48");
  // The texts are compared, not the numbers: 91.44 m is held as feet, and a plain conversion back
  // could show stray last digits. The heading is the table's own name for the column, though the
  // cell was typed under DISTANCE TO STREAM.
  EXPECT_EQ(Cell(summary, 1, "STREAM DISTANCE (M)"), "91.44");
  EXPECT_EQ(Cell(summary, 1, "TRANSMISSIVITY (SQ.M/DAY)"), "464.5152");
  EXPECT_EQ(Cell(summary, 2, "DISCHARGE RATE (L/S)"), "47.3176473");
  EXPECT_NEAR(std::stod(Cell(summary, 1, "LARGEST HEIGHT OR DRAWDOWN (M)")),
              std::stod(Cell(feetSummary, 1, "LARGEST HEIGHT OR DRAWDOWN (FT)")) * 0.3048, 1E-14);
  EXPECT_NEAR(std::stod(Cell(summary, 2, "AT DISTANCE (M)")),
              std::stod(Cell(feetSummary, 2, "AT DISTANCE (FT)")) * 0.3048, 1E-12);
  EXPECT_NE(summary[0].find("TOTAL DISCHARGE AT 15 DAYS (CU.M/DAY)"), std::string::npos);
}

TEST_F(Batch, ASemicolonTableGivesTheSameBytesAsTheCommaTable) {
  std::string errors;
  const std::string comma =
      "name,SOURCE,SITE,\"SPECIFIC YIELD\",WIDTH (FT)\r\n"
      "\"dry; hot\",RECHARGE PIT,NO STREAM IN VICINITY,0.25,150.5\r\n";
  // The run's name holds a semicolon, which is ordinary text in this table but would split the
  // cell in the next one if the quotes were ignored.
  ASSERT_EQ(RunOnDriveA(comma, errors), 0) << errors;
  const std::vector<std::string> names = NamesOn('A');
  std::vector<std::string> files;
  // The list covers every file on the drive, the two CSV tables included, so the outputs keep
  // their own separator and decimal point whatever the input used.
  for (const std::string& name : names) files.push_back(ReadBytes(Drive('A') / name));
  SetUp();
  ASSERT_EQ(RunOnDriveA("name;SOURCE;SITE;\"SPECIFIC YIELD\";WIDTH (FT)\r\n"
                        "\"dry; hot\";RECHARGE PIT;NO STREAM IN VICINITY;0,25;150,5\r\n",
                        errors),
            0)
      << errors;
  // The names must agree first, because the loop reads files[n] by the position of names[n].
  ASSERT_EQ(NamesOn('A'), names);
  for (std::size_t n = 0; n < names.size(); ++n) EXPECT_EQ(ReadBytes(Drive('A') / names[n]), files[n]) << names[n];
}

// The published example as a batch row, in metres: 10 m by 10 m, K = 0.0864
// m/d, Sy = 0.01, hi = 10 m, 0.08 m/d for 10 days; the corrected rise at the
// highest point is hm - hi = 3.3153425622301 m (hm = 13.3 m published). The
// run file holds T = K hi = 0.864 sq m/d.
TEST_F(Batch, AConductivityTableGivesTheCorrectedHeights) {
  // Four rows surround the published case. The first has 20 m of ground above the water, the
  // second only 3.31 m, the third gives T = 0.864 directly in place of K and hi, and the well
  // takes its thickness of 10 m from the saturated thickness column.
  const std::string table =
      "name,SOURCE,SITE,RECHARGE RATE (M/DAY),HYDRAULIC CONDUCTIVITY (M/DAY),INITIAL SATURATED THICKNESS (M),"
      "SPECIFIC YIELD,WIDTH (M),LENGTH (M),BEGINNING TIME (DAYS),FINAL TIME (DAYS),TIME INCREMENT (DAYS),"
      "TIME OF CUT OFF (DAYS),DEPTH (M),DISTANCE INCREMENT (M),SATURATED THICKNESS (M),TRANSMISSIVITY (SQ.M/DAY)\r\n"
      "basin,RECHARGE PIT,NO STREAM IN VICINITY,0.08,0.0864,10,0.01,10,10,10,10,10,10,20,30.48,,\r\n"
      "shallow,RECHARGE PIT,NO STREAM IN VICINITY,0.08,0.0864,10,0.01,10,10,10,10,10,10,3.31,30.48,,\r\n"
      "typed,RECHARGE PIT,NO STREAM IN VICINITY,0.08,,,0.01,10,10,10,10,10,10,20,30.48,,0.864\r\n"
      "well,DISCHARGE WELL,NO STREAM IN VICINITY,,0.0864,,0.01,,,10,10,10,10,,30.48,10,\r\n";
  std::string errors;
  ASSERT_EQ(RunOnDriveA(table, errors), 0) << errors;
  // The run given K and hi is the run given T = K hi.
  EXPECT_EQ(ReadBytes(Drive('A') / "BASIN.DAT"), ReadBytes(Drive('A') / "TYPED.DAT"));
  const std::vector<std::string> summary = testing::Lines(ReadBytes(Drive('A') / "summary.csv"));
  // The header and one line for each of the four runs; the checks below count on that order.
  ASSERT_EQ(summary.size(), 5u);
  // The product passes through feet and back, so it is compared within 1E-15. The two factors
  // below are compared as text and must come back as typed.
  EXPECT_NEAR(std::stod(Cell(summary, 1, "TRANSMISSIVITY (SQ.M/DAY)")), 0.864, 1E-15);
  EXPECT_EQ(Cell(summary, 1, "HYDRAULIC CONDUCTIVITY (M/DAY)"), "0.0864");
  EXPECT_EQ(Cell(summary, 1, "INITIAL SATURATED THICKNESS (M)"), "10");
  const double corrected = std::stod(Cell(summary, 1, "CORRECTED LARGEST HEIGHT (M)"));
  EXPECT_NEAR(corrected, 3.3153425622301294604, LinearRiseShare * 3.32);
  // Rounded to one decimal as published: 10 + 3.3153 is 13.3153, times 10 rounds to 133, which
  // gives 13.3.
  EXPECT_EQ(std::round((10 + corrected) * 10) / 10, 13.3);
  // An empty cell means that the correction gave a number; the column holds text when there is a
  // reason for having none.
  EXPECT_EQ(Cell(summary, 1, "THICKNESS CORRECTION"), "");
  // 3.32 m of water above 3.31 m of ground: no number, and the summary says why.
  EXPECT_EQ(Cell(summary, 2, "CORRECTED LARGEST HEIGHT (M)"), "");
  EXPECT_EQ(Cell(summary, 2, "THICKNESS CORRECTION"), "REACHES THE SURFACE AT 10 DAYS");
  // No conductivity, no correction; a well has none.
  EXPECT_EQ(Cell(summary, 3, "CORRECTED LARGEST HEIGHT (M)"), "");
  EXPECT_EQ(Cell(summary, 4, "CORRECTED LARGEST HEIGHT (M)"), "");
  EXPECT_NEAR(std::stod(Cell(summary, 4, "TRANSMISSIVITY (SQ.M/DAY)")), 0.864, 1E-15);

  const std::vector<std::string> results = testing::Lines(ReadBytes(Drive('A') / "results.csv"));
  // The conductivity column in the table brings the eighth column, which the tables without one do
  // not get.
  EXPECT_EQ(Fields(results[0]), (std::vector<std::string>{"run", "section", "quantity", "time (days)",
                                                           "distance (m)", "value", "accurate value",
                                                           "corrected value"}));
  int profileRows = 0;
  for (std::size_t n = 1; n < results.size(); ++n) {
    const std::vector<std::string> row = Fields(results[n]);
    // The row length is the same for all the runs, including those without a correction, so row[7]
    // below is in range.
    ASSERT_EQ(row.size(), 8u) << results[n];
    const bool basinProfile = row[0] == "BASIN" && row[1] == "profile";
    // The corrected value is filled for the profile rows of BASIN and for no others: SHALLOW
    // reaches the surface, TYPED has no conductivity and WELL is not a pit.
    EXPECT_EQ(row[7].empty(), !basinProfile) << results[n];
    if (!basinProfile) continue;
    ++profileRows;
    if (row[4] == "0") {
      // Under the highest point the aquifer thickens and the mound spreads: below the linear rise.
      EXPECT_EQ(row[7], Cell(summary, 1, "CORRECTED LARGEST HEIGHT (M)"));
      EXPECT_LT(std::stod(row[7]), std::stod(row[6]));
    } else if (row[4] == "30.48") {
      // Further out the spread mound stands above it; 50-digit value.
      EXPECT_NEAR(std::stod(row[7]), 0.787618249213663931201823307782, LinearRiseShare * 0.79);
      EXPECT_GT(std::stod(row[7]), std::stod(row[6]));
    }
  }
  // The checks in the loop are skipped for rows of other runs, so this makes sure that the profile
  // of BASIN was really there to check.
  EXPECT_GT(profileRows, 3);
}

}  // namespace
}  // namespace moundex
