// The batch's table on any bytes: it is refused as a whole or read into rows in
// order, each with a run of a real source and site or a reason; an accepted
// run's own cells, written as CSV and read again, give the same run; and any
// record written as a CSV line reads back as the same cells.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "moundex/commands/case_table.h"
#include "moundex/commands/csv_text.h"

namespace {

bool SameRun(const moundex::RunParameters& a, const moundex::RunParameters& b) {
  return a.sourceKind == b.sourceKind && a.siteOption == b.siteOption && a.rechargeRate == b.rechargeRate &&
         a.dischargeRate == b.dischargeRate && a.transmissivity == b.transmissivity &&
         a.specificYield == b.specificYield && a.beginningTime == b.beginningTime && a.finalTime == b.finalTime &&
         a.timeIncrement == b.timeIncrement && a.periodEnd == b.periodEnd && a.finalDistance == b.finalDistance &&
         a.distanceIncrement == b.distanceIncrement && a.depthOrThickness == b.depthOrThickness && a.angle == b.angle &&
         a.siteDistance == b.siteDistance && a.basinWidth == b.basinWidth && a.basinLength == b.basinLength &&
         a.calculateMoundProfile == b.calculateMoundProfile && a.calculateStreamDischarge == b.calculateStreamDischarge;
}

// The rows of a table as the batch reads them: its header and records first,
// then each row's name and run.
std::vector<moundex::BatchCase> ReadTableRows(std::string_view text) {
  const moundex::CaseTable table = moundex::ReadCaseTable(text);
  std::vector<moundex::BatchCase> cases;
  for (std::size_t n = 0; n < table.rows.size(); ++n) {
    cases.push_back(moundex::CaseNamed(table, n));
    moundex::ReadCaseRun(table, n, cases.back());
  }
  return cases;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<moundex::CsvRecord> records;
  try {
    records = moundex::ReadCsvRecords(text);
  } catch (const moundex::CaseTableError&) {
    return 0;
  }
  for (const moundex::CsvRecord& record : records) {
    // After a first line, so that cells that begin with a byte order mark stay.
    const std::string text2 = "h\r\n" + moundex::CsvLine(record.cells);
    const std::vector<moundex::CsvRecord> again = moundex::ReadCsvRecords(text2);
    FUZZ_CHECK(again.size() == 2 && again[1].cells == record.cells);
  }

  std::vector<moundex::BatchCase> cases;
  try {
    cases = ReadTableRows(text);
  } catch (const moundex::CaseTableError&) {
    return 0;
  }
  std::vector<std::string> header;
  for (const std::string& column : moundex::CaseColumnNames()) {
    if (column != "name") header.push_back(column);
  }
  int lastRow = 1;
  for (const moundex::BatchCase& c : cases) {
    FUZZ_CHECK(c.row > lastRow);
    lastRow = c.row;
    if (!c.refusal.empty()) continue;
    const moundex::RunParameters& run = c.run;
    FUZZ_CHECK(run.sourceKind == moundex::RechargePit || run.sourceKind == moundex::DischargeWell);
    FUZZ_CHECK(run.siteOption >= moundex::StreamInVicinity && run.siteOption <= moundex::ImpermeableBoundary);
    FUZZ_CHECK(std::isfinite(run.transmissivity) && run.transmissivity > 0);
    FUZZ_CHECK(run.specificYield > 0 && run.specificYield < 1);
    FUZZ_CHECK(run.angle >= -90 && run.angle <= 90);
    FUZZ_CHECK(run.sourceKind == moundex::RechargePit || (run.basinWidth == 1 && run.basinLength == 1));
    const std::string table = moundex::CsvLine(header) + moundex::CsvLine(moundex::CaseCells(run));
    const std::vector<moundex::BatchCase> back = ReadTableRows(table);
    FUZZ_CHECK(back.size() == 1 && back[0].refusal.empty() && SameRun(back[0].run, run));
  }
  return 0;
}
