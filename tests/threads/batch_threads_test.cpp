// A batch on one thread and on eight leaves the same bytes in every file and on
// its error stream: the outcomes are taken in the order of the rows whatever
// order the threads finish them in. Built with ThreadSanitizer by
// scripts/thread-sanitize-test.sh, which reports any state the threads share.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "moundex/commands/batch_command.h"
#include "test_files.h"

namespace moundex {
namespace {

// Rows of every source and site, long and short runs, a stop at the surface, a
// stream without its profile, a profile up to the line, rows the table and the
// checks refuse and one whose values overflow, in an order that makes the
// threads finish them out of order.
std::string VariedTable() {
  std::string table =
      "name,SOURCE,SITE,RECHARGE RATE (FT/DAY),FINAL TIME (DAYS),TIME INCREMENT (DAYS),BEGINNING TIME (DAYS),"
      "DEPTH (FT),ANGLE (DEGREES),FINAL DISTANCE (FT),MOUND PROFILE,SPECIFIC YIELD\r\n";
  const char* rows[] = {
      ",RECHARGE PIT,IMPERMEABLE BOUNDARY,,400,1,1,,30,,,", ",RECHARGE PIT,NO STREAM IN VICINITY,20,,,,5,,,,",
      ",DISCHARGE WELL,STREAM IN VICINITY,,60,15,,,-45,,,", ",RECHARGE PIT,STREAM IN VICINITY,,30,,,,10,,NO,",
      ",RECHARGE PIT,STREAM IN VICINITY,,45,,,,60,0,,",     ",RECHARGE PIT,NO STREAM IN VICINITY,,17,,,,,,,",
      ",DISCHARGE WELL,NO STREAM IN VICINITY,,,,,,,,,1.5",  ",RECHARGE PIT,NO STREAM IN VICINITY,1e300,,,,,,,,1e-300",
      ",DISCHARGE WELL,IMPERMEABLE BOUNDARY,,300,1,1,,,,,",
  };
  for (int n = 0; n < 60; ++n) table += std::string(rows[n % 9]) + "\r\n";
  return table;
}

struct BatchOutput {
  int status = -1;
  std::string errors;
  std::map<std::string, std::string> files;
};

BatchOutput RunBatchOn(const std::string& table, int jobs) {
  const std::string folder = testing::MakeScratchFolder("batch-jobs");
  const std::string cases = folder + "/cases.csv";
  testing::WriteBytes(cases, table);
  BatchRequest request;
  request.casesFile = cases;
  request.outFolder = folder + "/out";
  request.jobs = jobs;
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* errors = open_memstream(&text, &size);
  BatchOutput output;
  output.status = RunBatch(request, errors);
  std::fclose(errors);
  output.errors.assign(text, size);
  std::free(text);
  for (const auto& entry : std::filesystem::directory_iterator(request.outFolder)) {
    output.files[entry.path().filename().string()] = testing::ReadBytes(entry.path());
  }
  return output;
}

TEST(BatchOnThreads, OneAndEightJobsLeaveTheSameBytes) {
  const std::string table = VariedTable();
  const BatchOutput one = RunBatchOn(table, 1);
  const BatchOutput eight = RunBatchOn(table, 8);
  EXPECT_EQ(one.status, 1);  // refused rows
  EXPECT_EQ(eight.status, one.status);
  EXPECT_EQ(eight.errors, one.errors);
  ASSERT_EQ(eight.files.size(), one.files.size());
  // 60 rows, 19 of them refused (rows 7, 8 and 9 of every nine), the results and
  // the summary.
  EXPECT_EQ(one.files.size(), 41u + 2u);
  for (const auto& [name, bytes] : one.files) {
    EXPECT_TRUE(eight.files.count(name) == 1 && eight.files.at(name) == bytes) << name;
  }
  EXPECT_NE(one.errors.find("run ROW9: THE VALUES ARE TOO LARGE TO COMPUTE"), std::string::npos) << one.errors;
  // The accurate values, computed on the threads too, are among those bytes.
  EXPECT_EQ(one.files.at("results.csv").rfind("run,section,quantity,time (days),distance (ft),value,accurate value\r\n", 0),
            0u);
  EXPECT_NE(one.files.at("summary.csv").find("LARGEST DIFFERENCE FROM ACCURATE (FT)"), std::string::npos);
}

}  // namespace
}  // namespace moundex
