// The stream discharge table on channel 1: at the end of a run, each output
// time's rows printed as the run computes and stores them, and in the results
// display and the printout the stored table printed again, with a pause between
// output times on the screen.
#pragma once

namespace moundex {

// Shown through channel 1 when the heads of the next output time do not fit into
// the value store (in the run) or were not stored for that reason (in a replay).
inline constexpr const char* StoreFullMessage = "THE VALUE STORE IS FULL; THE STREAM TABLE STOPS HERE.";

// The stream block of the run just computed, from write position j: the spacing
// factor stored, then every output time's rows computed, stored and printed;
// valueCount is set to the index of the last value stored.
void ComputeAndPrintStreamBlock(int j);

// The stored stream table of the run shown, its spacing factor at `position` and
// its last value at `lastStored`: printed as the run printed it, waiting for Enter
// between output times when channel 1 is on the screen.
void PrintStoredStreamTable(int position, int lastStored);

}  // namespace moundex
