// The held-run table: up to ten run files read into the one value store after
// each other, each as a record of its leading items and its values, and the run
// just computed as entry 0. The displays find a run's values at
// heldRuns[k].start + HeldRecordValuesOffset (HeldRunFirstValue).
#pragma once

#include <string>

#include "moundex/files/platform/disk.h"
#include "moundex/files/run_file.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// Shown for a run file whose record would not fit the value store.
inline constexpr const char* OutOfMemoryMessage = "OUT OF MEMORY; FILE CAN'T BE READ";

// Reading of files begins afresh: slot 1, placed at cell 0.
void BeginHeldFiles();

// Whether the results options have a run to work on: one computed, or a held
// file restored. READ FILES answered with STOP at once leaves neither: the site
// is then the OPTIONS menu's READ FILES answer, which is no site at all.
bool RunAtHand();

// Writes the run just computed as `name` on the drive (a file that did not exist
// before; see Disk::WriteFile).
DiskResult WriteRunFile(char drive, const std::string& name);
// The record of the run just computed: its parameters, derived half-extent and
// value count, and cells 0 to valueCount, the cells past the last value it stored
// written as 0.
RunFileRecord RecordOfComputedRun();
// The same for any run with its derived half-extent and value count, its values
// read from `store` from cell 0.
RunFileRecord RecordOfRun(const RunParameters& run, double basinHalfExtent, int valueCount, const ResultGrid& store);

// Reads the file at `path` into held slot k. The file is read aside and placed
// only when all of it has been read; a failure changes nothing in memory and is
// returned for the disk error recovery (EndOfFile for a file that ends early or
// that no run of this program could have written). A record that does not fit
// the value store shows "OUT OF MEMORY; FILE CAN'T BE READ", gives the slot back
// and returns no failure.
DiskResult ReadRunFile(const std::string& path, int k);
// Places a record that has been read whole into slot k and sets the start of
// slot k + 1.
void PlaceHeldRun(const RunFileRecord& record, int k);

// Copies held run k's parameters, value count and flags into the current run
// record and derives the run quantities from them again.
void RestoreHeldFile(int k);

// The held-run table entry of the run shown: selectedFile rounded, kept within
// the table.
int SelectedFileSlot();

// Index of the first profile value of the run shown: 0 for the run just
// computed, HeldRecordValuesOffset cells into its record for a held run file.
int FirstProfileValue();

// Where held run k's values begin and how many cells it holds (valueCount + 1;
// a run without a stream table holds one cell more than it stored).
int HeldRunFirstValue(int k);
int HeldRunValueCount(int k);

}  // namespace moundex
