// The stream discharge table on channel 1: at the end of a run, each output
// time's rows printed as the run computes and stores them, and in the results
// display and the printout the stored table printed again, with a pause between
// output times on the screen.
#pragma once

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/stream_discharge.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// Shown through channel 1 when the heads of the next output time do not fit into
// the value store (in the run) or were not stored for that reason (in a replay).
inline constexpr const char* StoreFullMessage = "THE VALUE STORE IS FULL; THE STREAM TABLE STOPS HERE.";

// The title and column headings of the stream table of `run`.
void PrintStreamTableHeading(const RunParameters& run);
// One output time's rows and total, as the run computed them or as a replay read them.
void PrintStreamTableTime(const RunParameters& run, const StreamTableRows& rows);
void PrintStoreFullMessage();

// The stored stream table of `run` in `store`, its spacing factor at `position`
// and its last value at `lastStored`: printed as the run printed it, waiting for
// Enter between output times when channel 1 is on the screen.
void PrintStoredStreamTable(const RunParameters& run, const ProfilePlotGeometry& geometry, const ResultGrid& store,
                            int position, int lastStored);

}  // namespace moundex
