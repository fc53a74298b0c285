// moundex report and export --plot as a reader sees them: the PDF's text, its
// pages, that its only raster pictures are the plan maps, its pages rendered
// against references, and what bad input leaves behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

// Handed to the program in its environment, so the date a report prints does not depend on the day
// of the test: 1700000000 seconds after 1970 fall on 2023-11-14 UTC, the date the first test looks
// for.
constexpr const char* FixedDate = "SOURCE_DATE_EPOCH=1700000000";  // 2023-11-14

// The programs run with the test's folder as their working directory, so a relative TEST_DATA_DIR
// would be resolved against that folder and the run files would not be found.
std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

// Relative names among the arguments, such as r.pdf, are resolved in `directory`, so what the
// program writes lands where TearDown removes it. A nonzero status is handed back, not reported as
// a test failure, because several tests expect one.
ProcessResult Moundex(const std::vector<std::string>& arguments, const std::string& directory) {
  std::vector<std::string> command{MOUNDEX_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.directory = directory;
  options.environment = {FixedDate};
  // Replaces the 10 seconds that ProcessOptions gives by default; a run past this limit is killed
  // by RunProcess.
  options.timeout = std::chrono::milliseconds(60000);
  return RunProcess(command, options);
}

// The poppler tools a reader would use; the tests skip without them.
bool PopplerInstalled() {
  // ProgramPath gives an empty text for a program that is not installed, so one missing tool out
  // of the four is enough to skip the tests of the fixture.
  return !ProgramPath("pdftotext").empty() && !ProgramPath("pdfinfo").empty() &&
         !ProgramPath("pdfimages").empty() && !ProgramPath("pdftoppm").empty();
}

// Unlike Moundex, this passes no fixed date and takes the whole command with its program first.
// The helpers below read only the output, so a tool that fails shows up as missing text or pages
// rather than as a status.
ProcessResult Tool(const std::vector<std::string>& command, const std::string& directory) {
  ProcessOptions options;
  options.directory = directory;
  options.timeout = std::chrono::milliseconds(60000);
  return RunProcess(command, options);
}

int PageCount(const std::string& pdf, const std::string& folder) {
  const ProcessResult info = Tool({ProgramPath("pdfinfo"), pdf}, folder);
  // Gives -1 when pdfinfo prints no page count, for example for a file it cannot open, so a
  // comparison with a real count fails instead of stoi throwing.
  const std::size_t at = info.output.find("Pages:");
  if (at == std::string::npos) return -1;
  // The 6 is the length of "Pages:". stoi skips the blanks that follow and stops at the line end,
  // so "Pages:   4" gives 4.
  return std::stoi(info.output.substr(at + 6));
}

// The words of the PDF in reading order, each run of spaces and line ends as
// one space, so that a sentence wrapped over lines is found whole.
// With `rows`, a table's row is read across as one line (pdftotext -layout).
std::string PdfText(const std::string& pdf, const std::string& folder, bool rows = false) {
  // The last argument "-" makes pdftotext write to standard output, where RunProcess collects it,
  // so no text file is left in the folder.
  const std::string text =
      Tool(rows ? std::vector<std::string>{ProgramPath("pdftotext"), "-layout", pdf, "-"}
                : std::vector<std::string>{ProgramPath("pdftotext"), pdf, "-"},
           folder)
          .output;
  std::string words;
  for (const char c : text) {
    // pdftotext ends each page with a form feed. Counting it as a space keeps the last word of one
    // page apart from the first word of the next.
    const bool space = c == ' ' || c == '\n' || c == '\f' || c == '\r';
    if (!space) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      // A space is added only after a word, so leading blanks vanish and a run shrinks to one: "15
      // \n  days" becomes "15 days". Expected texts must therefore be written with single spaces.
      words += ' ';
    }
  }
  return words;
}

// The pages that hold a raster picture, one entry per picture.
std::vector<int> PagesWithPictures(const std::string& pdf, const std::string& folder) {
  // With -list, pdfimages prints a table of the pictures and extracts none of them.
  const ProcessResult list = Tool({ProgramPath("pdfimages"), "-list", pdf}, folder);
  std::vector<int> pages;
  std::size_t line = 0;
  // n counts the lines of the table, blank ones included, and `line` is the offset where the next
  // one begins.
  for (int n = 0; line < list.output.size(); ++n) {
    const std::size_t end = list.output.find('\n', line);
    // On a last line without a line end, `end` is npos and the length is huge; substr cuts it to
    // what is left, and the next statement moves `line` to the end so the loop stops.
    const std::string text = list.output.substr(line, end - line);
    line = end == std::string::npos ? list.output.size() : end + 1;
    if (n < 2 || text.empty()) continue;  // the heading and its rule
    // The first column is the page number, and stoi stops at the blank after it. A page with two
    // pictures is entered twice, so comparing with a list that names the page once also proves it
    // holds a single picture.
    pages.push_back(std::stoi(text));
  }
  return pages;
}

// Gives each test a fresh folder as the working directory of its programs and removes it
// afterwards, so the tests can reuse names like r.pdf without meeting each other's files.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before a folder is made, and the test body is then not run.
    if (!PopplerInstalled()) GTEST_SKIP() << "poppler-utils is not installed";
    folder = MakeTemporaryDirectory("report");
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, and then `folder` is still empty and there is
    // nothing to remove.
    if (!folder.empty()) fs::remove_all(folder);
  }
  std::string folder;
};

TEST_F(Report, OneRunReadsAsAReportWithItsMapTheOnlyPicture) {
  const ProcessResult made =
      Moundex({"report", Data("run_file_pit_stream_two_times.dat"), "--pdf", "r.pdf", "--title", "Basin 7 trial"},
              folder);
  ASSERT_EQ(made.status, 0) << made.errors;
  // A successful report is silent on both streams; joining them checks both at once and shows
  // whatever was printed.
  EXPECT_EQ(made.output + made.errors, "");
  const std::string pdf = folder + "/r.pdf";
  const int pages = PageCount(pdf, folder);
  // An ASSERT, because the page footers below are searched for with "of 4" written out.
  ASSERT_EQ(pages, 4);
  const std::string text = PdfText(pdf, folder);
  for (int page = 1; page <= pages; ++page) {
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 4"), std::string::npos) << page;
  }
  // Each text is searched for in the whole document, so neither its place nor the order is
  // checked. The inflow of 240000 is the rate of 6 ft/day over 40000 sq ft of pit.
  for (const char* expected :
       {"Basin 7 trial", "Runs: RUN_FILE_PIT_STREAM_TWO_TIMES", "Date of the report: 2023-11-14",
        "Program: moundex 3.0", "Units: feet", "RECHARGE RATE", "ft/day", "TRANSMISSIVITY", "sq ft/day",
        "a recharge pit (basin), with a stream 200 ft from the source", "recharge inflow R x W x L", "240000",
        "stream 200 ft from the source", "15 days", "30 days", "6.625", "200 (stream)",
        "printed total (cubic ft/day)", "225445", "213031", "largest height written", "6.625 ft at 0 ft, 15 days",
        "Where it errs", "differs from the accurate total along the whole stream",
        "Plan map of run RUN_FILE_PIT_STREAM_TWO_TIMES at 30 days"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // Plain decimals, never the printout's exponents.
  EXPECT_EQ(text.find("D+0"), std::string::npos);
  EXPECT_EQ(text.find("E+0"), std::string::npos);
  // The profile is drawn in lines: the one picture is the map, on its own last page.
  EXPECT_EQ(PagesWithPictures(pdf, folder), std::vector<int>{4});
}

TEST_F(Report, RunsThatDifferShareOneFigureAndTheSurfaceIsWarnedOf) {
  // Two runs in one report, and the output given as --pdf=FILE, where the other tests pass the
  // name as an argument of its own.
  const ProcessResult made = Moundex({"report", Data("run_file_pit_surface.dat"),
                                      Data("run_file_pit_stream_two_times.dat"), "--pdf=two.pdf"},
                                     folder);
  ASSERT_EQ(made.status, 0) << made.errors;
  const std::string pdf = folder + "/two.pdf";
  const std::string text = PdfText(pdf, folder);
  for (const char* expected :
       {"Groundwater mound report: RUN_FILE_PIT_SURFACE, RUN_FILE_PIT_STREAM_TWO_TIMES",
        "RUN_FILE_PIT_SURFACE: the mound reached the ground surface by day 3; the run stopped computing there",
        "time the mound reaches the surface, accurate", "2.08463 days",
        "output time the written run reached the surface", "Plan map of run RUN_FILE_PIT_SURFACE at 3 days, its "
        "last computed time"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // The legend names what differs: the depth and the site, not what they share.
  EXPECT_NE(text.find("DEPTH 8 ft"), std::string::npos);
  EXPECT_NE(text.find("DEPTH 25 ft"), std::string::npos);
  EXPECT_NE(text.find("STREAM IN VICINITY"), std::string::npos);
  // Both runs have this value, so it must not appear in the legend. The search covers the whole
  // document, so this exact wording may not appear anywhere else either.
  EXPECT_EQ(text.find("SPECIFIC YIELD 0.15"), std::string::npos);
  const int pages = PageCount(pdf, folder);
  // One map for each run, on the last two pages. They are counted from the end so that the text
  // before them may grow: with 6 pages the list must be 5 and 6.
  EXPECT_EQ(PagesWithPictures(pdf, folder), (std::vector<int>{pages - 1, pages}));
}

TEST_F(Report, MetricUnitsConvertEveryLength) {
  const ProcessResult made =
      Moundex({"report", Data("run_file_pit_stream_two_times.dat"), "--pdf", "m.pdf", "--units", "metric"}, folder);
  ASSERT_EQ(made.status, 0) << made.errors;
  // Read by rows so that a number stays beside its label and unit. Lengths are multiplied by
  // 0.3048: 6.625 ft is 2.0193 m, written 2.019, and 200 ft is 60.96 m. Areas take its square,
  // 0.09290304, which turns 10000 into 929.0304.
  const std::string text = PdfText(folder + "/m.pdf", folder, true);
  // 6.625 ft, 200 ft, 6 ft/day and 10000 sq ft/day in metres.
  for (const char* expected : {"Units: metres", "2.019 m at 0 m", "60.96 (stream)", "1.8288", "m/day", "929.0304"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // No digits that only the conversion made.
  EXPECT_EQ(text.find("1.8288000"), std::string::npos);
}

TEST_F(Report, RenderedPagesMatchTheirReferences) {
  const ProcessResult made = Moundex(
      {"report", Data("run_file_pit_surface.dat"), Data("run_file_default_well_boundary.dat"), "--pdf", "p.pdf"},
      folder);
  ASSERT_EQ(made.status, 0) << made.errors;
  // Renders pages 1 and 2 at 60 dots per inch. pdftoppm pads the page number to the width of the
  // page count, so the names page-1.png and page-2.png read below hold only while the report has
  // fewer than ten pages.
  const ProcessResult rendered =
      Tool({ProgramPath("pdftoppm"), "-png", "-r", "60", "-f", "1", "-l", "2", "p.pdf", "page"}, folder);
  ASSERT_EQ(rendered.status, 0) << rendered.errors;
  // The comparison is of rendered pages, so a deliberate change of layout, font or wording on
  // these two pages needs new reference pictures.
  moundex::testing::ExpectMatchesReference("report_two_runs_page1.png",
                                           moundex::testing::ReadBytes(folder + "/page-1.png"));
  moundex::testing::ExpectMatchesReference("report_two_runs_page2.png",
                                           moundex::testing::ReadBytes(folder + "/page-2.png"));
}

TEST_F(Report, BadInputIsRefusedWithStatusTwoAndNoFile) {
  // This file exists but cannot be parsed, while MISSING.DAT in the cases is never created; both
  // must be refused with the name of the file.
  WriteWholeFile(folder + "/BROKEN.DAT", "not a run file\r\n");
  const std::string run = Data("run_file_pit_surface.dat");
  // The message is expected to state this length, so the 61 here and in the case below must change
  // together.
  const std::string longTitle(61, 'x');
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message is a fragment that the error output must contain. Both overflow cases use values
  // that are finite when read: 1e308 m is about 3.3e308 ft, past the largest double of about
  // 1.8e308, and 1e300 times 1e300 overflows as a product. In the last case 250.5 x 40 = 10020,
  // just off the run's 10000.
  const std::vector<Case> cases = {
      {{"report", "BROKEN.DAT", "--pdf", "r.pdf"}, "BROKEN.DAT"},
      {{"report", "MISSING.DAT", "--pdf", "r.pdf"}, "MISSING.DAT"},
      {{"report", run, run, run, run, "--pdf", "r.pdf"}, "at most 3 runs, not 4"},
      {{"report", run, "--pdf", "r.pdf", "--title", longTitle}, "does not fit on the page: 61 characters"},
      {{"report", run, "--pdf", "r.pdf", "--title", "bad\ttitle"}, "without control characters"},
      {{"report", run, "--pdf", "r.pdf", "--units", "furlongs"}, "feet or metric"},
      {{"report", run}, "needs --pdf FILE"},
      {{"report", run, "--pdf", run}, "is a run file"},
      // The aquifer of the finite-thickness correction, as the batch refuses it.
      {{"report", run, "--pdf", "r.pdf", "--conductivity", "50"}, "option --conductivity needs --thickness"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "40,30"}, "gives 2 values for 1 run file"},
      {{"report", run, run, "--pdf", "r.pdf", "--thickness", "40"}, "gives 1 value for 2 run files"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "40", "--conductivity", "5,5"}, "gives 2 values for 1"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "0"}, "--thickness: '0' must be more than 0"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "40", "--conductivity", "-2"}, "'-2' must be more than 0"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "forty"}, "'forty' is not a number"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "inf"}, "'inf' is not a number"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "nan"}, "'nan' is not a number"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", ""}, "'' is not a number"},
      {{"report", run, "--pdf", "r.pdf", "--units", "metric", "--thickness", "1e308"}, "beyond the range of numbers"},
      {{"report", run, "--pdf", "r.pdf", "--thickness", "1e300", "--conductivity", "1e300"},
       "beyond the range of numbers"},
      {{"report", Data("run_file_default_well_boundary.dat"), "--pdf", "r.pdf", "--thickness", "25"},
       "not a parameter of a discharge well, and run RUN_FILE_DEFAULT_WELL_BOUNDARY"},
      // 250 ft/day times 40 ft is not the run's 10000 sq ft/day.
      {{"report", run, "--pdf", "r.pdf", "--thickness", "40", "--conductivity", "250.5"},
       "is 10020 sq ft/day, not the run file's TRANSMISSIVITY of 10000 sq ft/day"},
  };
  // The cases share one folder and nothing is deleted between them, so an r.pdf written by one
  // case would also fail the ones after it. The first failing case is the one to look at.
  for (const Case& c : cases) {
    const ProcessResult refused = Moundex(c.arguments, folder);
    EXPECT_EQ(refused.status, 2) << c.message;
    EXPECT_NE(refused.errors.find(c.message), std::string::npos) << refused.errors;
    EXPECT_FALSE(fs::exists(folder + "/r.pdf")) << c.message;
  }
}

// The cells of each line of a CSV without quoted cells, by its first cell.
std::map<std::string, std::map<std::string, std::string>> CsvRows(const std::string& text, const std::string& key) {
  std::vector<std::vector<std::string>> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline removes only the line feed; without this the last heading and the last cell of a
    // line with CR LF would keep a carriage return, and lookups by that heading would miss.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream cellsIn(line);
    // An empty cell between commas is kept, but one after the last comma is not: "a,b," gives two
    // cells.
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    lines.push_back(cells);
  }
  std::map<std::string, std::map<std::string, std::string>> rows;
  // Starts after the heading line. For an empty text the loop never runs, so lines[0] is not
  // touched.
  for (std::size_t n = 1; n < lines.size(); ++n) {
    std::map<std::string, std::string> row;
    // Stops at the shorter of the heading and the line, so a column the line does not reach has no
    // entry, and looking it up with [] gives an empty text.
    for (std::size_t c = 0; c < lines[0].size() && c < lines[n].size(); ++c) row[lines[0][c]] = lines[n][c];
    // A later line with the same key replaces the earlier one.
    rows[row[key]] = row;
  }
  return rows;
}

// A number with `significant` figures, trailing zeros dropped, as the report writes it.
std::string Figures(double value, int significant) {
  char text[64];
  // The precision of %g counts significant figures: 2.0193 with 4 gives "2.019" and 40.0 with 6
  // gives "40". A value too large for its figures turns to an exponent, as 10000 with 4 gives
  // "1e+04", so callers must allow enough figures.
  std::snprintf(text, sizeof text, "%.*g", significant, value);
  return text;
}

// The batch's summary supplies the expected numbers, and the report must reach the same ones from
// the run files the batch wrote. The three pits differ only in thickness and depth: 40 ft stays
// within the correction's range, 8 ft goes beyond it, and 8 ft with water 10 ft down brings the
// corrected mound to the surface.
TEST_F(Report, TheAquiferOfAPitGivesTheBatchsThicknessCorrection) {
  // The same pits run by the batch from their conductivity and thickness.
  WriteWholeFile(folder + "/cases.csv",
                 "name,SOURCE,SITE,RECHARGE RATE (FT/DAY),SPECIFIC YIELD,WIDTH (FT),LENGTH (FT),BEGINNING TIME "
                 "(DAYS),FINAL TIME (DAYS),TIME INCREMENT (DAYS),TIME OF CUT OFF (DAYS),HYDRAULIC CONDUCTIVITY "
                 "(FT/DAY),INITIAL SATURATED THICKNESS (FT),DEPTH (FT)\n"
                 "thick,RECHARGE PIT,NO STREAM IN VICINITY,2,0.2,200,100,10,30,10,30,50,40\n"
                 "thin,RECHARGE PIT,NO STREAM IN VICINITY,2,0.2,200,100,10,30,10,30,50,8\n"
                 "shallow,RECHARGE PIT,NO STREAM IN VICINITY,2,0.2,200,100,10,30,10,30,50,8,10\n");
  // Must come first: it writes both study/summary.csv and the run files, such as study/THICK.DAT,
  // that the reports below read.
  const ProcessResult batch = Moundex({"batch", "cases.csv", "--out", "study", "--quiet"}, folder);
  ASSERT_EQ(batch.status, 0) << batch.errors;
  auto rows = CsvRows(ReadWholeFile(folder + "/study/summary.csv"), "name");
  // Checked before the lookup, because [] would quietly add an empty row and stod would then throw
  // on its empty cells.
  ASSERT_EQ(rows.count("thick"), 1u);
  auto& thick = rows["thick"];
  const double k = std::stod(thick["HYDRAULIC CONDUCTIVITY (FT/DAY)"]);
  const double hi = std::stod(thick["INITIAL SATURATED THICKNESS (FT)"]);
  const double corrected = std::stod(thick["CORRECTED LARGEST HEIGHT (FT)"]);
  ASSERT_EQ(thick["THICKNESS CORRECTION"], "");
  // Ends in a space so that the height can be appended directly. The mean thickness after it is hi
  // plus half the rise: with hi = 40 a rise of 4 ft would give 42 ft.
  const std::string height = "corrected largest height (finite thickness), at " + thick["AT TIME (DAYS)"] + " days ";
  // b = (hi + h) / 2 with h = hi + the corrected rise.
  const std::string mean = "average saturated thickness of the correction " + Figures(hi + corrected / 2, 6) + " ft";

  // The thickness alone: the conductivity is T / hi.
  ASSERT_EQ(Moundex({"report", "study/THICK.DAT", "--thickness", thick["INITIAL SATURATED THICKNESS (FT)"], "--pdf",
                     "t.pdf"},
                    folder)
                .status,
            0);
  // Read by rows, since the expected texts join a label to the value that stands beside it in the
  // table.
  std::string text = PdfText(folder + "/t.pdf", folder, true);
  for (const std::string& expected :
       {"INITIAL SATURATED THICKNESS " + Figures(hi, 6) + " ft", "hydraulic conductivity K = T / hi " + Figures(k, 6),
        height + Figures(corrected, 4) + " ft at the crest", mean + " after"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // The counterpart of the thin pit below: a rise within half the thickness must bring no warning.
  EXPECT_EQ(text.find("beyond its range"), std::string::npos);

  // With the conductivity: the transmissivity K x hi, in metres too.
  ASSERT_EQ(Moundex({"report", "study/THICK.DAT", "--thickness", thick["INITIAL SATURATED THICKNESS (FT)"],
                     "--conductivity", thick["HYDRAULIC CONDUCTIVITY (FT/DAY)"], "--pdf", "k.pdf"},
                    folder)
                .status,
            0);
  text = PdfText(folder + "/k.pdf", folder, true);
  for (const std::string& expected :
       {"HYDRAULIC CONDUCTIVITY " + Figures(k, 6) + " ft/day",
        "transmissivity K x hi (the run file's T) " + Figures(std::stod(thick["TRANSMISSIVITY (SQ.FT/DAY)"]), 6),
        height + Figures(corrected, 4) + " ft at the crest", mean + " after"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // With metric units the options are given in metres as well: 40 ft becomes 12.192 m and 50
  // ft/day becomes 15.24 m/day. Seven figures keep their product in agreement with the run file's
  // transmissivity, which the report otherwise refuses.
  const std::string metres = Figures(hi * 0.3048, 7), metresPerDay = Figures(k * 0.3048, 7);
  ASSERT_EQ(Moundex({"report", "study/THICK.DAT", "--units", "metric", "--thickness", metres, "--conductivity",
                     metresPerDay, "--pdf", "m.pdf"},
                    folder)
                .status,
            0);
  text = PdfText(folder + "/m.pdf", folder, true);
  for (const std::string& expected : {"INITIAL SATURATED THICKNESS " + metres + " m", height +
                                          Figures(corrected * 0.3048, 4) + " m at the crest"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  // A rise past half the thickness: the summary line and a note say so.
  auto& thin = rows["thin"];
  // The limit here is 4 ft, half of the 8 ft thickness. The report is still written with status 0;
  // the warning is text in it, not an error.
  ASSERT_EQ(Moundex({"report", "study/THIN.DAT", "--thickness", thin["INITIAL SATURATED THICKNESS (FT)"], "--pdf",
                     "b.pdf"},
                    folder)
                .status,
            0);
  text = PdfText(folder + "/b.pdf", folder, true);
  // Four figures, as in the summary line, and the same text is expected again in the note, so the
  // two places must round alike.
  const std::string rise = Figures(std::stod(thin["CORRECTED LARGEST HEIGHT (FT)"]), 4) + " ft";
  for (const std::string& expected :
       {rise + " at the crest (correction beyond its range)",
        "Run THIN: correction beyond its range: at " + thin["AT TIME (DAYS)"] + " days the corrected rise of " + rise +
            " is more than half the initial saturated thickness of 8 ft",
        std::string("rough guide only")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  // A corrected rise past the depth to water: no height, as the batch gives none.
  ASSERT_EQ(rows["shallow"]["THICKNESS CORRECTION"].rfind("REACHES THE SURFACE AT 10 DAYS", 0), 0u);
  // Only the thickness is passed; the depth of 10 ft that the corrected rise is held against comes
  // from the run file.
  ASSERT_EQ(Moundex({"report", "study/SHALLOW.DAT", "--thickness", "8", "--pdf", "s.pdf"}, folder).status, 0);
  text = PdfText(folder + "/s.pdf", folder, true);
  for (const char* expected : {"at 10 days not given: the corrected mound reaches the ground surface",
                               "reaches the ground surface (depth to water 10 ft), and no corrected height is given"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  // Without the options, no word of the correction.
  ASSERT_EQ(Moundex({"report", "study/THICK.DAT", "--pdf", "plain.pdf"}, folder).status, 0);
  text = PdfText(folder + "/plain.pdf", folder, true);
  EXPECT_EQ(text.find("saturated thickness"), std::string::npos);
  EXPECT_EQ(text.find("corrected"), std::string::npos);
}

TEST_F(Report, AReportThatCannotBeWrittenLeavesNothingBehind) {
  WriteWholeFile(folder + "/old.pdf", "the old report");
  // A folder under the name of the output makes the write fail although the input is good.
  fs::create_directory(folder + "/folder.pdf");
  const ProcessResult intoFolder =
      Moundex({"report", Data("run_file_pit_surface.dat"), "--pdf", "folder.pdf"}, folder);
  // Status 1 stands for output that could not be written; input refused before any writing gives
  // 2, as for the missing run below.
  EXPECT_EQ(intoFolder.status, 1);
  EXPECT_NE(intoFolder.errors.find("folder.pdf"), std::string::npos) << intoFolder.errors;
  const ProcessResult nowhere =
      Moundex({"report", Data("run_file_pit_surface.dat"), "--pdf", "no/such/folder/r.pdf"}, folder);
  EXPECT_EQ(nowhere.status, 1);
  // A refused run after a good one costs the old report nothing.
  const ProcessResult refused =
      Moundex({"report", Data("run_file_pit_surface.dat"), "MISSING.DAT", "--pdf", "old.pdf"}, folder);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(ReadWholeFile(folder + "/old.pdf"), "the old report");
  // The listing covers the whole folder, so a partly written or temporary file under any name
  // would show, and so would a "no" folder created for the second attempt.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // directory_iterator gives the names in no fixed order, so they are sorted before the
  // comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.pdf", "old.pdf"}));
}

TEST_F(Report, ExportPlotWritesTheProfileFigureAlone) {
  const std::string run = Data("run_file_pit_stream_two_times.dat");
  // The same output named twice is accepted and still ends with status 0.
  ASSERT_EQ(Moundex({"export", run, "--plot", "p.svg", "--plot", "p.svg"}, folder).status, 0);
  const std::string svg = ReadWholeFile(folder + "/p.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  // An image element would mean a raster picture inside the SVG; the figure must be drawn in lines
  // and text.
  EXPECT_EQ(svg.find("<image"), std::string::npos);

  ASSERT_EQ(Moundex({"export", run, "--plot", "p.pdf"}, folder).status, 0);
  EXPECT_EQ(PageCount(folder + "/p.pdf", folder), 1);
  // Unlike a report, this PDF has no plan map, so the list of pictures must be empty.
  EXPECT_TRUE(PagesWithPictures(folder + "/p.pdf", folder).empty());
  const std::string text = PdfText(folder + "/p.pdf", folder);
  for (const char* expected : {"Mound height along the profile line", "15 days", "30 days", "ground surface",
                               "stream 200 ft from the source", "height above the water table (ft)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  // The extension chooses the format whatever its case, so .PNG must work like .png.
  ASSERT_EQ(Moundex({"export", run, "--plot", "p.PNG"}, folder).status, 0);
  // A PNG file begins with the byte 0x89 followed by the letters PNG, so the comparison starts at
  // the second byte.
  EXPECT_EQ(ReadWholeFile(folder + "/p.PNG").substr(1, 3), "PNG");

  const ProcessResult wrong = Moundex({"export", run, "--plot", "p.jpg"}, folder);
  // An unknown extension is refused as bad input, with a message that lists the three it takes.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.errors.find(".svg, .pdf or .png"), std::string::npos);
}

}  // namespace
}  // namespace moundex::external
