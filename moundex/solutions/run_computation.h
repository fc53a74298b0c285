#pragma once

namespace moundex {

enum class ProfileSide { Near, Far };

// Fills plotGeometry from the current run record.
void DeriveRunQuantities();
// Computes, stores and draws the run's profile values, then the stream table.
void ComputeRun();
// Surface check of the value at j, then its plot; returns false when the mound has
// reached the surface and the profile block must end.
bool StoreAndPlot(int j, long long i, ProfileSide side, int crossingState);
// How many profile values a run with the current parameters stores when no mound
// reaches the surface (after DeriveRunQuantities); capped a little above the size
// of the value store, so that it is cheap for any angle.
long long ProfileValueCount();

}  // namespace moundex
