// A run computed and drawn as it goes.
#pragma once

namespace moundex {

// Computes, stores and draws the run's profile values while showing the current
// output time, then the stream table; sets valueCount.
void ComputeRun();

}  // namespace moundex
