// The live picture of a run: each piece the run computation hands on, drawn or
// printed as soon as it is computed.
#pragma once

#include "moundex/params/run_parameters.h"
#include "moundex/solutions/run_computation.h"
#include "moundex/solutions/value_store.h"

namespace moundex {

// What the live picture of a run has shown so far. The run and its geometry
// must outlive it.
struct LiveRunPicture {
  const RunParameters* run = nullptr;
  const ProfilePlotGeometry* geometry = nullptr;
  long long labelled = 0;  // the last output time whose label was shown
};

LiveRunPicture StartLiveRunPicture(const RunParameters& run, const ProfilePlotGeometry& geometry);

// Shows one piece of the run: a profile value drawn under the label of its
// output time (the value at the surface is not drawn: its message is shown),
// the end of the profile block with its label and, before a stream table, the
// wait for Enter and a cleared screen; the stream table's heading and each
// output time's rows printed through channel 1.
void ShowRunPiece(LiveRunPicture& picture, const RunPiece& piece);

}  // namespace moundex
