// The run-file reader on any bytes, for a record placed anywhere in the value
// store: the file is refused or read, and a file read is a run of this program
// whose record fits the store from its start and is placed there without
// touching a cell outside it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "moundex/files/held_runs.h"
#include "moundex/files/run_file.h"
#include "moundex/params/run_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes choose where the record would begin.
  const int start = (data[0] | data[1] << 8) % (moundex::ValueStoreLastIndex + 1);
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  moundex::RunFileRecord record;
  const moundex::RunFileReading reading = moundex::ReadRunFileText(text, start, record);
  moundex::RunFileRecord again;
  FUZZ_CHECK(moundex::ReadRunFileText(text, start, again) == reading);
  if (reading != moundex::RunFileReading::Read) return 0;

  FUZZ_CHECK(moundex::IsRunOfThisProgram(record));
  FUZZ_CHECK(record.values.size() == static_cast<std::size_t>(record.items[moundex::ValueCountItem]) + 1);
  for (const double value : record.values) FUZZ_CHECK(std::isfinite(value));
  // Its leading items and values fit the store from its start.
  FUZZ_CHECK(static_cast<std::size_t>(start) + 20 + record.values.size() <= moundex::ValueStoreLastIndex + 1);

  moundex::programState.heldRuns[1].start = start;
  moundex::PlaceHeldRun(record, 1);
  FUZZ_CHECK(moundex::programState.heldRuns[2].start > start);
  return 0;
}
