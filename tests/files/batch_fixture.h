// The pieces the tests of moundex batch share: the rows of a table as the batch
// reads them, and a batch run into drive A with its error stream kept.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files_fixture.h"
#include "moundex/commands/batch_command.h"
#include "moundex/commands/case_table.h"

namespace moundex {

// The rows of a table as the batch reads them: its header and records first,
// then each row's name and run.
inline std::vector<BatchCase> ReadTableRows(std::string_view text) {
  const CaseTable table = ReadCaseTable(text);
  std::vector<BatchCase> cases;
  for (std::size_t n = 0; n < table.rows.size(); ++n) {
    cases.push_back(CaseNamed(table, n));
    ReadCaseRun(table, n, cases.back());
  }
  return cases;
}

// The fields of a CSV line without quotes, its CR LF left off.
inline std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
    fields.push_back(line.substr(start, comma - start));
  }
  fields.push_back(line.substr(start, line.find('\r', start) - start));
  return fields;
}

class Batch : public testing::FilesTest {
 protected:
  // The batch of the table into drive A; returns its exit status, with what it
  // wrote on its error stream in `errors`.
  int RunOnDriveA(const std::string& table, std::string& errors) {
    const std::string cases = (root_ / "cases.csv").string();
    testing::WriteBytes(cases, table);
    BatchRequest request;
    request.casesFile = cases;
    request.outFolder = Drive('A').string();
    request.jobs = 1;
    // Closed and freed also when the batch throws.
    struct MemoryStream {
      char* text = nullptr;
      std::size_t size = 0;
      std::FILE* file = open_memstream(&text, &size);
      ~MemoryStream() {
        if (file != nullptr) std::fclose(file);
        std::free(text);
      }
    } stream;
    const int status = RunBatch(request, stream.file);
    std::fclose(stream.file);
    stream.file = nullptr;
    errors.assign(stream.text, stream.size);
    return status;
  }
};

}  // namespace moundex
