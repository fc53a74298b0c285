// The run values do not depend on the processor: the same texts with the C
// library's variants for processors without AVX-512, AVX2 or FMA (its
// GLIBC_TUNABLES masks), and from the solutions compiled for every instruction
// of this processor (-march=native).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process_runner.h"

namespace moundex::external {
namespace {

constexpr const char* Runs = "400";  // 8000 values of pits and wells, every site option

ProcessResult RunValues(const char* program, const std::string& tunables) {
  ProcessOptions options;
  options.timeout = std::chrono::milliseconds(60000);
  if (!tunables.empty()) options.environment = {"GLIBC_TUNABLES=glibc.cpu.hwcaps=" + tunables};
  return RunProcess({program, Runs}, options);
}

TEST(CpuVariants, RunValueTextsAreTheSameOnEveryProcessorVariant) {
  const ProcessResult reference = RunValues(RUN_VALUES_BINARY, "");
  ASSERT_EQ(reference.status, 0) << reference.errors;
  ASSERT_EQ(std::count(reference.output.begin(), reference.output.end(), '\n'), 8000);
  for (const char* mask : {"-AVX512F", "-AVX2,-FMA", "-AVX512F,-AVX2,-FMA", "-FMA,-AVX2,-AVX512F,-AVX512DQ,-AVX"}) {
    const ProcessResult masked = RunValues(RUN_VALUES_BINARY, mask);
    ASSERT_EQ(masked.status, 0) << mask << ": " << masked.errors;
    EXPECT_TRUE(masked.output == reference.output) << "the values change with GLIBC_TUNABLES masking " << mask;
  }
  const ProcessResult native = RunValues(RUN_VALUES_NATIVE_BINARY, "");
  ASSERT_EQ(native.status, 0) << native.errors;
  EXPECT_TRUE(native.output == reference.output) << "the values change when compiled with -march=native";
}

}  // namespace
}  // namespace moundex::external
