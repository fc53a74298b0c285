// moundex report: one to three run files made into a PDF an engineer can hand
// in: title block, inputs, the profile figure, the tables in plain decimals, the
// plan map, and notes with every warning that applies.
#pragma once

#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "moundex/commands/map/report_document.h"
#include "moundex/commands/report_runs.h"

namespace moundex {

inline constexpr int MostReportRuns = 3;
inline constexpr std::size_t LongestReportTitle = 60;  // characters

struct ReportRequest {
  bool help = false;
  std::vector<std::string> runFiles;
  std::string pdfFile;
  std::string title;  // empty: the default title
  bool metric = false;
  // A pit's aquifer for the finite-thickness correction, one value per run in
  // the order of runFiles, in feet (ft/day), converted from metres with
  // --units metric; empty when not given. A conductivity goes with a thickness.
  std::vector<double> initialThickness;
  std::vector<double> conductivity;
};

// A report command line that cannot be understood, or a title that cannot be
// written; its text says why.
class ReportUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after "report": RUN.DAT [RUN2.DAT [RUN3.DAT]] --pdf FILE
// [--title TEXT] [--units feet|metric] [--thickness B[,B[,B]]
// [--conductivity K[,K[,K]]]].
ReportRequest ParseReportArguments(const std::vector<std::string>& arguments);

std::string ReportUsageText();

// The date a report is dated by, YYYY-MM-DD in UTC: SOURCE_DATE_EPOCH when it is
// set (seconds since 1970), the clock `now` otherwise. Throws ReportUsageError
// for a SOURCE_DATE_EPOCH that is not a number of seconds.
std::string ReportDate(const char* sourceDateEpoch, std::time_t now);

// Throws ReportUsageError where the aquifer of the request does not fit the
// runs read: a thickness given for a discharge well, or a conductivity whose
// product with the thickness is not the run file's transmissivity to the 16
// significant digits a run file keeps (within a unit of the last).
void CheckReportAquifer(const std::vector<ReportRun>& runs, const ReportRequest& request);

// The report's pages of the runs read back, dated `date`.
ReportDocument ReportDocumentOf(const std::vector<ReportRun>& runs, const ReportRequest& request,
                                const std::string& date);

// The whole command: reads every run, then writes the PDF whole or not at all.
// Throws ExportRefused or std::runtime_error.
void WriteReport(const ReportRequest& request);

}  // namespace moundex
