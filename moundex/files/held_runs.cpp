// Run files in the value store: writing the computed run, reading a file into a
// held slot, and restoring a held run as the current one.
#include "moundex/files/held_runs.h"

#include <algorithm>
#include <cmath>

#include "moundex/console/text_console.h"
#include "moundex/params/run_parameters.h"
#include "moundex/solutions/value_store.h"
#include "moundex/solutions/run_computation.h"

namespace moundex {

namespace {

// The next record begins 23 cells after a record's start plus its value count.
constexpr int NextRecordOffset = 23;

std::size_t Cell(long long index) { return static_cast<std::size_t>(index); }

}  // namespace

// Only slot 1 gets its start here. PlaceHeldRun derives each later start from the slot before it,
// so slots must be filled in ascending order.
void BeginHeldFiles() {
  programState.fileCount = 1;
  programState.selectedFile = 1;
  programState.heldRuns[1].start = 0;
}

bool RunAtHand() {
  const int site = runParameters.siteOption;
  return site >= StreamInVicinity && site <= ImpermeableBoundary;
}

RunFileRecord RecordOfRun(const RunParameters& run, double basinHalfExtent, int valueCount, const ResultGrid& store) {
  const int n = valueCount;
  RunFileRecord record;
  record.items = ItemsOfRun(run, basinHalfExtent, n);
  record.moundProfile = run.calculateMoundProfile;
  record.streamDischarge = run.calculateStreamDischarge;
  // With a stream table the count is the index of the last value, otherwise the
  // number of values: the cell after them holds what a fresh store holds.
  const long long lastStored = StreamTableAsked(run) ? n : static_cast<long long>(n) - 1;
  // One cell more than the count: n = 5 gives cells 0 to 5. Without a stream table the loop stops
  // at cell 4 and cell 5 stays zero; a negative count gives no cells.
  record.values.resize(n >= 0 ? Cell(n) + 1 : 0);
  for (long long i = 0; i <= lastStored && i < static_cast<long long>(record.values.size()); ++i) {
    record.values[Cell(i)] = i <= ValueStoreLastIndex ? store.values[Cell(i)] : 0.0;
  }
  return record;
}

RunFileRecord RecordOfComputedRun() {
  return RecordOfRun(runParameters, plotGeometry.basinHalfExtent, programState.valueCount, resultGrid);
}

DiskResult WriteRunFile(char drive, const std::string& name) {
  return CurrentDisk().WriteFile(drive, name, RunFileText(RecordOfComputedRun()), WriteMode::KeepExisting);
}

// Copies without checking the room left, so the record must already be known to fit from this
// slot's start.
void PlaceHeldRun(const RunFileRecord& record, int k) {
  ProgramState& s = programState;
  const int start = s.heldRuns[Cell(k)].start;
  std::copy(record.items.begin(), record.items.end(), resultGrid.values.begin() + start);
  std::copy(record.values.begin(), record.values.end(), resultGrid.values.begin() + start + HeldRecordValuesOffset);
  s.heldRuns[Cell(k)].moundProfile = record.moundProfile;
  s.heldRuns[Cell(k)].streamDischarge = record.streamDischarge;
  // A start of 0 and a count of 100 put the next slot at cell 123. This writes entry k + 1, so
  // heldRuns needs an entry beyond the last slot filled.
  s.heldRuns[Cell(k) + 1].start = start + NextRecordOffset + static_cast<int>(record.items[ValueCountItem]);
}

DiskResult ReadRunFile(const std::string& path, int k) {
  std::string text;
  if (DiskResult read = CurrentDisk().ReadFile(path, text); read.Failed()) return read;
  RunFileRecord record;
  switch (ReadRunFileText(text, programState.heldRuns[Cell(k)].start, record)) {
    case RunFileReading::Read:
      PlaceHeldRun(record, k);
      return {};
    // Reported here and returned like a successful read, so the caller sees the lowered fileCount
    // and no disk error.
    case RunFileReading::OutOfMemory:
      ClearScreen();
      PrintText(Stream::Screen, OutOfMemoryMessage, TextEnd::EndLine);
      --programState.fileCount;
      return {};
    // Both rejections carry EndOfFile, which RecoverDiskError answers with the illegal-file
    // message while reading; only the reason text differs.
    case RunFileReading::EndedEarly:
      return Failure(DiskCondition::EndOfFile, "read", path, "the file ends before its last item");
    case RunFileReading::Foreign:
      break;
  }
  return Failure(DiskCondition::EndOfFile, "read", path, "not a run file of this program");
}

// The values stay in their slot; only parameters, count and geometry become current. Both flags
// come from heldRuns and are set before DeriveRunQuantities receives the parameters.
void RestoreHeldFile(int k) {
  const int start = programState.heldRuns[Cell(k)].start;
  ParametersFromItems(resultGrid.values.data() + start, runParameters);
  programState.valueCount = static_cast<int>(resultGrid.values[Cell(start) + ValueCountItem]);
  runParameters.calculateMoundProfile = programState.heldRuns[Cell(k)].moundProfile;
  runParameters.calculateStreamDischarge = programState.heldRuns[Cell(k)].streamDischarge;
  plotGeometry = DeriveRunQuantities(runParameters);
}

int SelectedFileSlot() {
  const double slot = std::nearbyint(programState.selectedFile);
  // The negated test also sends NaN to slot 0, before the cast to int could meet it.
  if (!(slot >= 0)) return 0;
  return slot > HeldFileLimit ? HeldFileLimit : static_cast<int>(slot);
}

int FirstProfileValue() {
  // Outside files mode the computed run's values begin at cell 0, where RecordOfRun reads them
  // too.
  if (!programState.filesMode) return 0;
  return programState.heldRuns[static_cast<std::size_t>(SelectedFileSlot())].start + HeldRecordValuesOffset;
}

int HeldRunFirstValue(int k) { return programState.heldRuns[Cell(k)].start + HeldRecordValuesOffset; }

int HeldRunValueCount(int k) {
  // The stored count is one less than the cells a record holds: 5 means 6 cells, as RecordOfRun
  // sized them.
  return static_cast<int>(resultGrid.values[Cell(programState.heldRuns[Cell(k)].start) + ValueCountItem]) + 1;
}

}  // namespace moundex
