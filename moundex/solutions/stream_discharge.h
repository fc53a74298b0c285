#pragma once

namespace moundex {

enum class StreamTableMode { Compute, Replay };

// Writes the stream discharge table through channel 1. Compute: heads are computed
// and stored from index j. Replay: heads are read from index j. Sets valueCount to
// the index of the last head.
void StreamDischargeTable(StreamTableMode mode, int j, double spacingFactor);

}  // namespace moundex
