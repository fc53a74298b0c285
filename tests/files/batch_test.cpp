// moundex batch inside the program: the table read as RFC 4180 with the
// parameter screen's defaults and tests, the names of the run files, and a small
// batch whose run files READ FILES reads back into the printouts of the same
// runs typed, with its results and summary tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "batch_fixture.h"
#include "files_fixture.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file_dialogs.h"
#include "moundex/commands/export_command.h"
#include "moundex/commands/run_csv.h"
#include "moundex/commands/batch_command.h"
#include "moundex/commands/case_table.h"
#include "moundex/commands/csv_text.h"
#include "moundex/params/checks.h"
#include "moundex/solutions/accurate_solution.h"
#include "moundex/solutions/profile_walk.h"

namespace moundex {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// The texts cover the three line ends (CR LF, LF and a lone CR), a byte order mark, a last line
// without an end, and quoted cells that hold commas, doubled quotes and a line break. A comma at
// the end of a line opens one more, empty cell.
TEST(CaseTableCsv, ReadsRfc4180Records) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> records;
  };
  const Case cases[] = {
      {"a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
      {"\xEF\xBB\xBF"
       "a,b\n1,2",
       {{"a", "b"}, {"1", "2"}}},  // BOM, LF, no last line end
      {"a\r\n\"x, \"\"y\"\"\r\nz\",\r\n", {{"a"}, {"x, \"y\"\r\nz", ""}}},
      {"a,,\r\n,\"\",\r\n", {{"a", "", ""}, {"", "", ""}}},
      {"a\rb\r", {{"a"}, {"b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<CsvRecord> records = ReadCsvRecords(c.text);
    // The loop indexes the expected records with the same counter, so the counts must agree before
    // it starts.
    ASSERT_EQ(records.size(), c.records.size());
    for (std::size_t n = 0; n < records.size(); ++n) {
      // Rows are numbered from 1 with the header as row 1, so the first run of a table stands in
      // row 2. Messages about a row use the same count.
      EXPECT_EQ(records[n].row, static_cast<int>(n) + 1);
      EXPECT_EQ(records[n].cells, c.records[n]);
    }
  }
  // In the first text the quote is not closed, so the cell runs on to the end of the file. In the
  // second, a letter follows the closing quote. Either refuses the whole table, since the cell
  // borders after it could not be relied on.
  for (const char* broken : {"a,\"b\r\n1,2\r\n", "a,\"b\"c\r\n"}) {
    SCOPED_TRACE(broken);
    EXPECT_THROW(ReadCsvRecords(broken), CaseTableError);
  }
}

// A cell in a message: its first 40 characters, whole UTF-8 characters kept,
// every control character and stray byte as an escape.
TEST(CellEcho, ShortAndWithoutControlCharacters) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\x9B31m"
  // would be read as one number. The text with the zero byte gives its length, 3, since it would
  // otherwise end at the zero. In the last case 39 letters and two two-byte characters make 41
  // characters, so the cut comes after the first of the two and not within it.
  const std::pair<std::string, std::string> cases[] = {
      {"5000", "5000"},
      {"\x1B]0;owned\x07\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r\n", "tab\\there\\r\\n"},
      {"\xC3\x84" "rger \xE2\x82\xAC", "\xC3\x84" "rger \xE2\x82\xAC"},
      {"\xC2\x9B" "31m \x7F \xFF \xC3", "\\xC2\\x9B31m \\x7F \\xFF \\xC3"},  // C1, DEL, no characters
      {std::string(40, '9'), std::string(40, '9')},
      {std::string(1000000, '9'), std::string(40, '9') + "..."},
      {std::string(39, 'x') + "\xC3\xA4\xC3\xA4", std::string(39, 'x') + "\xC3\xA4..."},
  };
  for (const auto& [cell, shown] : cases) {
    // The trace shows the expected echo and not the cell, which may hold control characters or a
    // million digits.
    SCOPED_TRACE(shown);
    EXPECT_EQ(EchoedCell(cell), shown);
  }
}

// Rows past the bounds refuse the table, wherever the row ends; cells beyond
// the header are counted, not kept.
TEST(CaseTableCsv, BoundsOfARowAndOfTheRows) {
  // One byte more than a row may hold. The texts below pass the bound in an unquoted cell, in a
  // quoted one, and with commas alone and no line end. The last passes the bound of rows instead:
  // its first line ends with the first of the line feeds, so there is one row too many.
  const std::string longCell(LongestCaseRowBytes + 1, 'n');
  for (const std::string& text : {"a\r\n" + longCell + "\r\n", "a\r\n\"" + longCell + "\"\r\n",
                                  "a\r\n" + std::string(LongestCaseRowBytes + 1, ','),
                                  "a" + std::string(static_cast<std::size_t>(MostCaseTableRows) + 1, '\n')}) {
    // The length stands for the text, which is too long to print.
    SCOPED_TRACE(text.size());
    EXPECT_THROW(ReadCsvRecords(text), CaseTableError);
  }
  // A row of exactly the longest length is accepted, and its CR LF is not counted in the bound.
  EXPECT_EQ(ReadCsvRecords("a\r\n" + std::string(LongestCaseRowBytes, 'n') + "\r\n").size(), 2u);
  // Empty lines count as records here; they are left out later, when the runs are read.
  EXPECT_EQ(ReadCsvRecords(std::string(static_cast<std::size_t>(MostCaseTableRows), '\n')).size(),
            static_cast<std::size_t>(MostCaseTableRows));
  // The row holds 100001 commas, one between its two filled cells and 100000 after them, which
  // makes 100002 cells. That is within the bound of bytes, so the row is refused and not the
  // table.
  const std::vector<BatchCase> wide = ReadTableRows("SOURCE,SITE\r\nRECHARGE PIT,NO STREAM IN VICINITY" +
                                                    std::string(100000, ',') + "\r\n");
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].refusal, "the row has 100002 cells, the header 2");
}

// A mistake in the header would touch every run, so it is thrown as an error for the table instead
// of being kept as the refusal of a row.
TEST(CaseTableHeader, UnknownRepeatedAndMissingColumnsRefuseTheTable) {
  struct Case {
    const char* header;
    const char* message;
  };
  // The message depends on the mistake: a name without its unit is told the units, a near miss
  // gets the nearest name, and a first row that matches no column at all is taken as a table
  // without a header.
  const Case cases[] = {
      {"SOURCE,SITE,DEPTH,Colour",
       "unknown columns 'DEPTH' (it needs its unit: DEPTH (FT) or DEPTH (M)), 'Colour'; the columns are name, "
       "SOURCE, SITE, RECHARGE RATE (FT/DAY), DISCHARGE RATE (GPM), TRANSMISSIVITY (SQ.FT/DAY), SPECIFIC YIELD, "
       "BEGINNING TIME (DAYS), FINAL TIME (DAYS), TIME INCREMENT (DAYS), TIME OF CUT OFF (DAYS), BEGINNING "
       "DISTANCE (FT), FINAL DISTANCE (FT), DISTANCE INCREMENT (FT), DEPTH (FT), SATURATED THICKNESS (FT), ANGLE "
       "(DEGREES), STREAM DISTANCE (FT), BOUNDARY DISTANCE (FT), MOUND PROFILE, STREAM DISCHARGE, WIDTH (FT), "
       "LENGTH (FT), HYDRAULIC CONDUCTIVITY (FT/DAY), INITIAL SATURATED THICKNESS (FT), in any case, in metres too "
       "(moundex batch --help lists every name)"},
      {"SOURCE,SITE,WIDHT (FT)",
       "unknown column 'WIDHT (FT)' (the nearest is WIDTH (FT)) (moundex batch --help lists every name)"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,6",
       "the first row names none of the columns: a table starts with a header row naming them, such as SOURCE and "
       "SITE (moundex batch --help lists every name)"},
      {"SOURCE,SITE,ANGLE (DEGREES),angle (degrees)", "the column 'angle (degrees)' is given twice"},
      {"name,SOURCE,DEPTH (FT)", "the table needs the columns SOURCE and SITE"},
      {"", "the table has no header row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    try {
      // The row below the header has four cells whatever the header has. It is not reached,
      // because the header is checked first; for the empty header the text starts with a blank
      // line.
      ReadTableRows(std::string(c.header) + "\r\nRECHARGE PIT,NO STREAM IN VICINITY,1,2\r\n");
      ADD_FAILURE() << "no error";
    } catch (const CaseTableError& error) {
      // Comparing the whole text also holds the list of columns in the first message to its order,
      // so a new column has to be added there.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

// A row's run: the defaults of the parameter screen for its source and site,
// then its cells, read with "." decimals.
TEST(CaseTableRows, MissingAndEmptyCellsTakeTheScreensDefaults) {
  // The header has blanks and mixed case, and the first number has blanks around it and an
  // exponent. The row of empty cells gives no run but keeps its place in the count of rows.
  const std::vector<BatchCase> cases = ReadTableRows(
      "Name, source ,Site,TRANSMISSIVITY (SQ.FT/DAY),WIDTH (FT),STREAM DISTANCE (FT)\r\n"
      "a,discharge well,stream in vicinity, 2.5e4 ,,\r\n"
      ",,,,,\r\n"  // an empty row is no run
      "b,RECHARGE PIT,STREAM IN VICINITY,,150,350\r\n");
  ASSERT_EQ(cases.size(), 2u);
  // The expected well is built from SetDefaults and not from numbers written here, so a change of
  // the defaults does not break this test. A well is held as a basin of 1 by 1, so those two
  // fields are set apart from the pit's.
  RunParameters well;
  SetDefaults(well);
  well.sourceKind = DischargeWell;
  well.siteOption = StreamInVicinity;
  well.basinWidth = 1;
  well.basinLength = 1;
  well.transmissivity = 25000;
  const RunParameters& a = cases[0].run;
  // Two runs are left from three rows; the second still reports row 4 below, so its number leads
  // to the right line of the user's table.
  EXPECT_EQ(cases[0].row, 2);
  EXPECT_EQ(cases[0].name, "a");
  EXPECT_EQ(cases[0].refusal, "");
  // The width column is not a parameter of a well, but its empty cell is no fault: the row is
  // accepted and the fields keep a well's values.
  for (const auto field : {&RunParameters::rechargeRate, &RunParameters::dischargeRate, &RunParameters::transmissivity,
                           &RunParameters::specificYield, &RunParameters::finalTime, &RunParameters::periodEnd,
                           &RunParameters::finalDistance, &RunParameters::depthOrThickness,
                           &RunParameters::siteDistance, &RunParameters::basinWidth, &RunParameters::basinLength}) {
    EXPECT_EQ(a.*field, well.*field);
  }
  EXPECT_EQ(a.sourceKind, DischargeWell);
  EXPECT_EQ(cases[1].row, 4);
  EXPECT_EQ(cases[1].run.basinWidth, 150);
  // The length stays at its default of 200 when only the width is given; the basin is not made
  // square.
  EXPECT_EQ(cases[1].run.basinLength, 200);
  EXPECT_EQ(cases[1].run.siteDistance, 350);
}

// Each case puts one column after SOURCE and SITE, with a cell that breaks one rule. Where the
// rule is a limit, the cell often sits on it: 100 is exactly half the default basin length of 200,
// and the distance must be more than that.
TEST(CaseTableRows, CellsTheParameterScreenWouldRefuseRefuseTheRow) {
  struct Case {
    const char* row;  // SOURCE,SITE,<column>
    const char* column;
    const char* refusal;
  };
  const Case cases[] = {
      {"DISCHARGE WELL,NO STREAM IN VICINITY,100", "WIDTH (FT)", "WIDTH (FT) is not a parameter of a discharge well"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,300", "STREAM DISTANCE (FT)",
       "STREAM DISTANCE (FT) is not a parameter of a run without a stream"},
      {"RECHARGE PIT,STREAM IN VICINITY,300", "BOUNDARY DISTANCE (FT)",
       "BOUNDARY DISTANCE (FT) is not a parameter of a run without an impermeable boundary"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,5", "DISCHARGE RATE (GPM)",
       "DISCHARGE RATE (GPM) is not a parameter of a recharge pit"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,\"1,5\"", "SPECIFIC YIELD", "SPECIFIC YIELD '1,5' is not a number"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,1", "SPECIFIC YIELD", "SPECIFIC YIELD must be more than 0 and less than 1"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,0", "TRANSMISSIVITY (SQ.FT/DAY)",
       "TRANSMISSIVITY (SQ.FT/DAY) must be more than 0"},
      {"DISCHARGE WELL,NO STREAM IN VICINITY,1", "SATURATED THICKNESS (FT)",
       "SATURATED THICKNESS (FT) must be more than 1"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,90.5", "ANGLE (DEGREES)", "ANGLE (DEGREES) must be between -90 and 90"},
      {"RECHARGE PIT,IMPERMEABLE BOUNDARY,100", "BOUNDARY DISTANCE (FT)",
       "BOUNDARY DISTANCE (FT) must be more than half the basin length (100)"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,5", "BEGINNING DISTANCE (FT)", "BEGINNING DISTANCE (FT) is always 0"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,1", "WIDTH (FT)",
       "WIDTH (FT) 1 is taken by the parameter screen as a well's, and replaced by 200 by 200"},
      {"RECHARGE PIT,STREAM IN VICINITY,MAYBE", "MOUND PROFILE", "MOUND PROFILE must be YES or NO"},
      {"RECHARGE PIT,NO STREAM,", "ANGLE (DEGREES)",
       "SITE must be STREAM IN VICINITY, NO STREAM IN VICINITY or IMPERMEABLE BOUNDARY"},
      {"PIT,NO STREAM IN VICINITY,", "ANGLE (DEGREES)", "SOURCE must be RECHARGE PIT or DISCHARGE WELL"},
      {"RECHARGE PIT,NO STREAM IN VICINITY,5,6", "ANGLE (DEGREES)", "the row has 4 cells, the header 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // The refusal is kept with the case instead of thrown, so one bad row does not stop the others
    // from being read.
    const std::vector<BatchCase> read = ReadTableRows(std::string("SOURCE,SITE,") + c.column + "\r\n" + c.row + "\r\n");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].refusal, c.refusal);
  }
  // Accepted at the edges the editors accept.
  const std::vector<BatchCase> edges = ReadTableRows(
      "SOURCE,SITE,SPECIFIC YIELD,ANGLE (DEGREES),DEPTH (FT),STREAM DISTANCE (FT),FINAL DISTANCE (FT)\r\n"
      "RECHARGE PIT,STREAM IN VICINITY,0.9999998,-90,1.01,100.5,0\r\n");
  EXPECT_EQ(edges[0].refusal, "");
}

// A name is turned to capitals, characters that do not fit become "_", and it is cut to eight. A
// name already taken gets a number, with letters given up to make room.
TEST(RunFileNames, FitTheEightCharacterRuleAndNeverRepeat) {
  // A case without a name takes its row: row 4 gives ROW4, while row 123456 gives R123456, because
  // ROW123456 has nine characters. The later case called "row4" finds that name taken and becomes
  // ROW42. STOP gets a number although no other case has it, so that word is not given out as it
  // stands.
  const std::vector<std::pair<std::string, int>> given = {{"north pit", 2}, {"North-Pit/2", 3},   {"", 4},
                                                          {"stop", 5},      {"averylongname", 6}, {"averylongnamex", 7},
                                                          {"a.b*c", 8},     {"", 123456},         {"row4", 10},
                                                          // One "_" for each UTF-8 character, one for each
                                                          // byte of none.
                                                          {"\xC3\x84\xC3\x96\xC3\xBC", 11}, {"\xE2\x82\xAC-\xFF\xFEx", 12},
                                                          {"\xF0\x9F\x8C\x8A\xC3\xA4" "bcdefghij", 13}};
  // The name and the row are all these cases carry; a case without a name is called after its row,
  // so both have to be set.
  std::vector<BatchCase> cases;
  for (const auto& [name, row] : given) {
    BatchCase c;
    c.name = name;
    c.row = row;
    cases.push_back(c);
  }
  EXPECT_EQ(RunFileBaseNames(cases), (std::vector<std::string>{"NORTH_PI", "NORTH-PI", "ROW4", "STOP2", "AVERYLON",
                                                               "AVERYLO2", "A_B_C", "R123456", "ROW42", "___",
                                                               "_-__X", "__BCDEFG"}));
  // The names must also pass the program's own file name checks, which keeps the rule written here
  // and the rule in those checks from drifting apart.
  for (const std::string& name : RunFileBaseNames(cases)) {
    EXPECT_FALSE(BadFileNameForm(name) || BadFileNameCharacter(name)) << name;
  }
}

// A stream run, a run stopped at the surface, a refused row and a well by a
// boundary, with a quoted name.
constexpr const char* SmallTable =
    "name,SOURCE,SITE,RECHARGE RATE (FT/DAY),FINAL TIME (DAYS),DEPTH (FT),STREAM DISTANCE (FT),"
    "BOUNDARY DISTANCE (FT),DISCHARGE RATE (GPM)\r\n"
    "north,RECHARGE PIT,STREAM IN VICINITY,,30,,300,,\r\n"
    "\"dry, hot\",RECHARGE PIT,NO STREAM IN VICINITY,20,,8,,,\r\n"
    "late,RECHARGE PIT,NO STREAM IN VICINITY,,17,,,,\r\n"
    "deep well,DISCHARGE WELL,IMPERMEABLE BOUNDARY,,45,,,250,800\r\n";

// A run file must lose nothing. Each run is computed from its parameters and printed, then read
// back from the batch's file and printed again, and the two printouts must be the same. The result
// rows are rebuilt on the way and compared with the batch's own file.
TEST_F(Batch, RunFilesReadBackGiveThePrintoutsOfTheSameRunsTyped) {
  std::string errors;
  // The status is 1 because the run LATE is refused; the other three are still computed and
  // written.
  ASSERT_EQ(RunOnDriveA(SmallTable, errors), 1);
  // The refusal repeats a screen message word for word, with its odd spacing and spelling. It
  // comes once the times are checked together, as each cell of the row is valid by itself. Row 4
  // counts the header as row 1.
  EXPECT_EQ(errors,
            "moundex: row 4, run LATE: PLEASE MAKE BEGINNING AND FINAL TIMES   INTERGER MULTIPLES OF TIME "
            "INCREMENT.\n");
  EXPECT_EQ(NamesOn('A'),
            (std::vector<std::string>{"DEEP_WEL.DAT", "DRY__HOT.DAT", "NORTH.DAT", "results.csv", "summary.csv"}));
  const std::vector<BatchCase> cases = ReadTableRows(SmallTable);
  // The names are worked out for all four cases, the refused one too, because a name can depend on
  // those before it.
  const std::vector<std::string> names = RunFileBaseNames(cases);
  std::string results;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    // No file was written for LATE, so there is nothing to read back.
    if (names[n] == "LATE") continue;
    SCOPED_TRACE(names[n]);
    // The computation works on the program's shared state, so the parameters are put there and the
    // state is reset before each run.
    runParameters = cases[n].run;
    ResetStateForAnotherRun();
    ComputeRunOf(cases[n].run.sourceKind, cases[n].run.siteOption);
    const std::string typed = Printout();

    // A second reset clears the run just computed, so the next printout has to come from the file.
    ResetStateForAnotherRun();
    programState.filesMode = true;
    BeginHeldFiles();
    // The answers are typed ahead, so they are waiting when the dialog on the next line asks for
    // them.
    session_.display->Type("a\nn\n" + names[n] + "\n");
    ReadFilesDialog();
    // The run must be in slot 1 under its own name, because the restore below takes whatever that
    // slot holds.
    ASSERT_EQ(programState.heldRuns[1].name, names[n]);
    RestoreHeldFile(1);
    EXPECT_EQ(Printout(), typed);
    // Its rows of the results are those of export --csv, after its name.
    const std::string csv =
        RunCsv(runParameters, plotGeometry, resultGrid, FirstProfileValue(), programState.valueCount);
    // The search starts after the first CR LF, which leaves out the header. Each line is copied
    // with its line end and the run's name in front. The loop counts on the last line ending in CR
    // LF as well.
    for (std::size_t start = csv.find("\r\n") + 2; start < csv.size();) {
      const std::size_t end = csv.find("\r\n", start) + 2;
      results += names[n] + "," + csv.substr(start, end - start);
      start = end;
    }
  }
  // The whole file is compared, so the runs must follow the order of the table and LATE must have
  // no rows.
  EXPECT_EQ(ReadBytes(Drive('A') / "results.csv"),
            "run,section,quantity,time (days),distance (ft),value,accurate value\r\n" + results);
  // The references are a second check: the comparison above would not notice a change that altered
  // both RunCsv and the batch in the same way.
  testing::ExpectCsvMatchesReference("batch_summary.csv", ReadBytes(Drive('A') / "summary.csv"));
  testing::ExpectCsvMatchesReference("batch_results.csv", ReadBytes(Drive('A') / "results.csv"));
}

// The field of a summary line under the column of that name in the header.
std::string FieldUnder(const std::vector<std::string>& header, const std::string& line, const std::string& column) {
  // The header comes already split, so a test with many columns to look up splits it once. A
  // column that is not found records a failure and gives an empty text, which keeps the index
  // below within the header.
  const auto at = std::find(header.begin(), header.end(), column);
  EXPECT_NE(at, header.end()) << column;
  const std::vector<std::string> fields = Fields(line);
  return at == header.end() ? std::string() : fields.at(static_cast<std::size_t>(at - header.begin()));
}

// Output times 1 to 5 days; on day 3 the mound at the centre reached the 8 ft
// depth and the run stopped. The summary gives that day, and its largest height
// comes from the values the run computed.
TEST_F(Batch, TheSummaryGivesTheDayTheMoundReachedTheSurface) {
  std::string errors;
  // The two rows differ only in depth, 8 ft and 80 ft, so the same mound reaches the surface in
  // the first and stays well below it in the second.
  ASSERT_EQ(RunOnDriveA("name,SOURCE,SITE,RECHARGE RATE (FT/DAY),BEGINNING TIME (DAYS),FINAL TIME (DAYS),"
                        "TIME INCREMENT (DAYS),DEPTH (FT)\r\n"
                        "wet,RECHARGE PIT,NO STREAM IN VICINITY,6,1,5,1,8\r\n"
                        "dry,RECHARGE PIT,NO STREAM IN VICINITY,6,1,5,1,80\r\n",
                        errors),
            0)
      << errors;
  const std::vector<std::string> lines = testing::Lines(ReadBytes(Drive('A') / "summary.csv"));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = Fields(lines[0]);
  const auto field = [&](const std::string& line, const std::string& column) {
    return FieldUnder(header, line, column);
  };
  EXPECT_EQ(field(lines[1], "REACHED THE SURFACE"), "YES");
  EXPECT_EQ(field(lines[1], "SURFACE REACHED BY (DAYS)"), "3");
  // The height is above the 8 ft depth because it is the value computed for day 3, not one cut off
  // at the surface.
  EXPECT_EQ(field(lines[1], "LARGEST HEIGHT OR DRAWDOWN (FT)"), "8.68828837261322");
  EXPECT_EQ(field(lines[1], "AT TIME (DAYS)"), "3");
  EXPECT_EQ(field(lines[2], "REACHED THE SURFACE"), "NO");
  EXPECT_EQ(field(lines[2], "SURFACE REACHED BY (DAYS)"), "");
  // The run that is not stopped goes on to its final time, day 5, where its mound is highest.
  EXPECT_EQ(field(lines[2], "AT TIME (DAYS)"), "5");
  // The results hold no value of a day the run did not reach.
  for (const std::string& row : testing::Lines(ReadBytes(Drive('A') / "results.csv"))) {
    // The search is held to position 0, so this picks the rows that begin with the run's name and
    // section, and passes over the header and the other run.
    if (row.rfind("WET,profile,", 0) != 0) continue;
    const std::string time = Fields(row)[3];
    EXPECT_TRUE(time == "1" || time == "2" || time == "3") << row;
  }
}

// The accurate columns, checked apart from the code that writes them: the time
// the pit of run_file_pit_surface.dat first brings the accurate mound to the
// depth to water lies between two evaluations of the mound around it; the
// summary's accurate peak and largest difference are those of its results rows;
// and the default well by a stream takes from the stream what Glover's
// depletion says, Q erfc(sqrt(d^2 S / (4 T t))), to 1E-6.
TEST_F(Batch, TheSummaryAndResultsGiveTheAccurateSolution) {
  LoadRunFileForExport((testing::TestDataPath("run_file_pit_surface.dat")).string());
  // The copy is taken before the batch runs, because runParameters is shared state that the
  // batch's own runs may overwrite.
  const RunParameters pit = runParameters;
  RunParameters well;
  SetDefaults(well);
  well.sourceKind = DischargeWell;
  well.siteOption = StreamInVicinity;
  // Each run as a row of the table, its name left to the batch.
  std::vector<std::string> columns = CaseColumnNames();
  // CaseCells gives a run's cells without a name, so that column has to go for the headings and
  // the cells to line up.
  columns.erase(std::remove(columns.begin(), columns.end(), "name"), columns.end());
  std::string table = CsvLine(columns);
  for (const RunParameters& run : {pit, well}) table += CsvLine(CaseCells(run));
  // The names the batch gives are not assumed here; they are read from the first field of the
  // summary lines further down.
  std::string errors;
  ASSERT_EQ(RunOnDriveA(table, errors), 0) << errors;
  const std::vector<std::string> lines = testing::Lines(ReadBytes(Drive('A') / "summary.csv"));
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = Fields(lines[0]);
  const auto field = [&](const std::string& line, const std::string& column) {
    return FieldUnder(header, line, column);
  };
  const std::string reached = field(lines[1], "TIME TO REACH THE SURFACE (DAYS)");
  // An empty cell would make std::stod throw, so the test stops here with a clear failure instead.
  ASSERT_FALSE(reached.empty());
  const double t = std::stod(reached);
  EXPECT_GT(t, pit.beginningTime);
  // The accurate time may fall between two output times, while the other column holds an output
  // time, so the first cannot be later than the second.
  EXPECT_LE(t, std::stod(field(lines[1], "SURFACE REACHED BY (DAYS)")));
  // The mound is below the depth 1e-7 day before the given time and at or above it 1e-7 day after,
  // so the crossing is fixed to within 2e-7 day without repeating the search that found it.
  EXPECT_LT(AccurateHighestMound(pit, t - 1e-7).height, pit.depthOrThickness);
  EXPECT_GE(AccurateHighestMound(pit, t + 1e-7).height, pit.depthOrThickness);
  EXPECT_EQ(field(lines[2], "TIME TO REACH THE SURFACE (DAYS)"), "");

  // The first run's profile rows of the results: value and accurate value.
  double accuratePeak = 0;
  double largestDifference = 0;
  std::vector<double> wellTotals;
  const std::vector<std::string> results = testing::Lines(ReadBytes(Drive('A') / "results.csv"));
  ASSERT_EQ(Fields(results[0]).back(), "accurate value");
  const std::string pitName = Fields(lines[1])[0];
  const std::string wellName = Fields(lines[2])[0];
  for (const std::string& row : results) {
    // The line still ends in its CR, which is taken off before the split; otherwise it would stay
    // on the last cell.
    const std::vector<std::string> cells = testing::CsvFields(row.substr(0, row.size() - 1));
    if (cells[0] == pitName && cells[1] == "profile") {
      // Fields 5 and 6 are the value and the accurate value. The peak starts from 0, which suits a
      // pit, whose mound rises.
      accuratePeak = std::max(accuratePeak, std::stod(cells[6]));
      largestDifference = std::max(largestDifference, std::fabs(std::stod(cells[5]) - std::stod(cells[6])));
    }
    if (cells[0] == wellName && cells[2] == "TOTAL DISCHARGE (CUBIC FT./DAY)") {
      const double time = std::stod(cells[3]);
      // The well stands half a foot from the centre, towards the stream.
      const double d = well.siteDistance - 0.5;
      // The discharge is turned from gallons per minute to cubic feet per day, 192.5 for each
      // gallon, to match the unit of the column. With time the argument of erfc falls towards 0
      // and erfc rises towards 1, so the stream ends up giving nearly the whole discharge.
      const double depletion = well.dischargeRate * ExactGpmToCubicFeetPerDay *
                               std::erfc(std::sqrt(d * d * well.specificYield / (4 * well.transmissivity * time)));
      // The sign of the column tells the direction of the flow, so sizes are compared, within a
      // millionth of the expected value.
      EXPECT_NEAR(std::fabs(std::stod(cells[6])), depletion, 1e-6 * depletion) << row;
      wellTotals.push_back(depletion);
    }
  }
  // Exact equality is right here: both tables are to carry the same numbers with all their digits,
  // so nothing may be lost between them.
  EXPECT_EQ(std::stod(field(lines[1], "ACCURATE LARGEST HEIGHT OR DRAWDOWN (FT)")), accuratePeak);
  EXPECT_EQ(std::stod(field(lines[1], "LARGEST DIFFERENCE FROM ACCURATE (FT)")), largestDifference);
  // A difference of 0 would mean that the two columns hold the same solution, and the checks above
  // would then prove little.
  EXPECT_GT(largestDifference, 0);
  // The comparison with Glover's formula sits inside a condition, so this makes sure that at least
  // one row met it.
  EXPECT_FALSE(wellTotals.empty());
}

TEST_F(Batch, ExistingFilesAreKeptUnlessReplaceIsGiven) {
  std::string errors;
  // The first batch leaves its files behind; the status is 1 for the refused run LATE, as in the
  // test of the printouts.
  ASSERT_EQ(RunOnDriveA(SmallTable, errors), 1);
  const std::string results = ReadBytes(Drive('A') / "results.csv");
  // The file gets contents that no batch would write, so that any writing to it by the second
  // batch shows.
  WriteBytes(Drive('A') / "NORTH.DAT", "kept");
  try {
    // The request does not ask for replacement, so the batch must throw before it returns a
    // status.
    RunOnDriveA(SmallTable, errors);
    ADD_FAILURE() << "no error";
  } catch (const BatchUsageError& error) {
    // The message names the existing files in a fixed order: the two tables first, then the run
    // files in the order of the rows. LATE is missing from it, since it has no file.
    EXPECT_EQ(std::string(error.what()), "in " + Drive('A').string() +
                                             " results.csv, summary.csv, NORTH.DAT, DRY__HOT.DAT, DEEP_WEL.DAT "
                                             "exist; give --replace to replace them");
  }
  EXPECT_EQ(ReadBytes(Drive('A') / "NORTH.DAT"), "kept");
}

}  // namespace
}  // namespace moundex
