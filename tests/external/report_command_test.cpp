// moundex report and export --plot as a reader sees them: the PDF's text, its
// pages, that its only raster pictures are the plan maps, its pages rendered
// against references, and what bad input leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process_runner.h"
#include "test_files.h"

namespace moundex::external {
namespace {

namespace fs = std::filesystem;

constexpr const char* FixedDate = "SOURCE_DATE_EPOCH=1700000000";  // 2023-11-14

std::string Data(const std::string& name) { return std::string(TEST_DATA_DIR) + "/" + name; }

ProcessResult Moundex(const std::vector<std::string>& arguments, const std::string& directory) {
  std::vector<std::string> command{MOUNDEX_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.directory = directory;
  options.environment = {FixedDate};
  options.timeout = std::chrono::milliseconds(60000);
  return RunProcess(command, options);
}

// The poppler tools a reader would use; the tests skip without them.
bool PopplerInstalled() {
  return !ProgramPath("pdftotext").empty() && !ProgramPath("pdfinfo").empty() &&
         !ProgramPath("pdfimages").empty() && !ProgramPath("pdftoppm").empty();
}

ProcessResult Tool(const std::vector<std::string>& command, const std::string& directory) {
  ProcessOptions options;
  options.directory = directory;
  options.timeout = std::chrono::milliseconds(60000);
  return RunProcess(command, options);
}

int PageCount(const std::string& pdf, const std::string& folder) {
  const ProcessResult info = Tool({ProgramPath("pdfinfo"), pdf}, folder);
  const std::size_t at = info.output.find("Pages:");
  if (at == std::string::npos) return -1;
  return std::stoi(info.output.substr(at + 6));
}

// The words of the PDF in reading order, each run of spaces and line ends as
// one space, so that a sentence wrapped over lines is found whole.
std::string PdfText(const std::string& pdf, const std::string& folder) {
  const std::string text = Tool({ProgramPath("pdftotext"), pdf, "-"}, folder).output;
  std::string words;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\f' || c == '\r';
    if (!space) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  return words;
}

// The pages that hold a raster picture, one entry per picture.
std::vector<int> PagesWithPictures(const std::string& pdf, const std::string& folder) {
  const ProcessResult list = Tool({ProgramPath("pdfimages"), "-list", pdf}, folder);
  std::vector<int> pages;
  std::size_t line = 0;
  for (int n = 0; line < list.output.size(); ++n) {
    const std::size_t end = list.output.find('\n', line);
    const std::string text = list.output.substr(line, end - line);
    line = end == std::string::npos ? list.output.size() : end + 1;
    if (n < 2 || text.empty()) continue;  // the heading and its rule
    pages.push_back(std::stoi(text));
  }
  return pages;
}

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PopplerInstalled()) GTEST_SKIP() << "poppler-utils is not installed";
    folder = MakeTemporaryDirectory("report");
  }
  void TearDown() override {
    if (!folder.empty()) fs::remove_all(folder);
  }
  std::string folder;
};

TEST_F(Report, OneRunReadsAsAReportWithItsMapTheOnlyPicture) {
  const ProcessResult made =
      Moundex({"report", Data("run_file_pit_stream_two_times.dat"), "--pdf", "r.pdf", "--title", "Basin 7 trial"},
              folder);
  ASSERT_EQ(made.status, 0) << made.errors;
  EXPECT_EQ(made.output + made.errors, "");
  const std::string pdf = folder + "/r.pdf";
  const int pages = PageCount(pdf, folder);
  ASSERT_EQ(pages, 4);
  const std::string text = PdfText(pdf, folder);
  for (int page = 1; page <= pages; ++page) {
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of 4"), std::string::npos) << page;
  }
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
  EXPECT_EQ(text.find("SPECIFIC YIELD 0.15"), std::string::npos);
  const int pages = PageCount(pdf, folder);
  EXPECT_EQ(PagesWithPictures(pdf, folder), (std::vector<int>{pages - 1, pages}));
}

TEST_F(Report, MetricUnitsConvertEveryLength) {
  const ProcessResult made =
      Moundex({"report", Data("run_file_pit_stream_two_times.dat"), "--pdf", "m.pdf", "--units", "metric"}, folder);
  ASSERT_EQ(made.status, 0) << made.errors;
  const std::string text = PdfText(folder + "/m.pdf", folder);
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
  const ProcessResult rendered =
      Tool({ProgramPath("pdftoppm"), "-png", "-r", "60", "-f", "1", "-l", "2", "p.pdf", "page"}, folder);
  ASSERT_EQ(rendered.status, 0) << rendered.errors;
  moundex::testing::ExpectMatchesReference("report_two_runs_page1.png",
                                           moundex::testing::ReadBytes(folder + "/page-1.png"));
  moundex::testing::ExpectMatchesReference("report_two_runs_page2.png",
                                           moundex::testing::ReadBytes(folder + "/page-2.png"));
}

TEST_F(Report, BadInputIsRefusedWithStatusTwoAndNoFile) {
  WriteWholeFile(folder + "/BROKEN.DAT", "not a run file\r\n");
  const std::string run = Data("run_file_pit_surface.dat");
  const std::string longTitle(61, 'x');
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"report", "BROKEN.DAT", "--pdf", "r.pdf"}, "BROKEN.DAT"},
      {{"report", "MISSING.DAT", "--pdf", "r.pdf"}, "MISSING.DAT"},
      {{"report", run, run, run, run, "--pdf", "r.pdf"}, "at most 3 runs, not 4"},
      {{"report", run, "--pdf", "r.pdf", "--title", longTitle}, "does not fit on the page: 61 characters"},
      {{"report", run, "--pdf", "r.pdf", "--title", "bad\ttitle"}, "without control characters"},
      {{"report", run, "--pdf", "r.pdf", "--units", "furlongs"}, "feet or metric"},
      {{"report", run}, "needs --pdf FILE"},
      {{"report", run, "--pdf", run}, "is a run file"},
  };
  for (const Case& c : cases) {
    const ProcessResult refused = Moundex(c.arguments, folder);
    EXPECT_EQ(refused.status, 2) << c.message;
    EXPECT_NE(refused.errors.find(c.message), std::string::npos) << refused.errors;
    EXPECT_FALSE(fs::exists(folder + "/r.pdf")) << c.message;
  }
}

TEST_F(Report, AReportThatCannotBeWrittenLeavesNothingBehind) {
  WriteWholeFile(folder + "/old.pdf", "the old report");
  fs::create_directory(folder + "/folder.pdf");
  const ProcessResult intoFolder =
      Moundex({"report", Data("run_file_pit_surface.dat"), "--pdf", "folder.pdf"}, folder);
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
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder.pdf", "old.pdf"}));
}

TEST_F(Report, ExportPlotWritesTheProfileFigureAlone) {
  const std::string run = Data("run_file_pit_stream_two_times.dat");
  ASSERT_EQ(Moundex({"export", run, "--plot", "p.svg", "--plot", "p.svg"}, folder).status, 0);
  const std::string svg = ReadWholeFile(folder + "/p.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);

  ASSERT_EQ(Moundex({"export", run, "--plot", "p.pdf"}, folder).status, 0);
  EXPECT_EQ(PageCount(folder + "/p.pdf", folder), 1);
  EXPECT_TRUE(PagesWithPictures(folder + "/p.pdf", folder).empty());
  const std::string text = PdfText(folder + "/p.pdf", folder);
  for (const char* expected : {"Mound height along the profile line", "15 days", "30 days", "ground surface",
                               "stream 200 ft from the source", "height above the water table (ft)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }

  ASSERT_EQ(Moundex({"export", run, "--plot", "p.PNG"}, folder).status, 0);
  EXPECT_EQ(ReadWholeFile(folder + "/p.PNG").substr(1, 3), "PNG");

  const ProcessResult wrong = Moundex({"export", run, "--plot", "p.jpg"}, folder);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_NE(wrong.errors.find(".svg, .pdf or .png"), std::string::npos);
}

}  // namespace
}  // namespace moundex::external
