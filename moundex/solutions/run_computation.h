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

// The one way into the value store: writes the value at j, or refuses (false) an
// index outside 0 to ValueStoreLastIndex and writes nothing.
bool StoreValue(int j, double value);

// The values a run stores at distance index i of one output time, in this order:
// one near-side value (a computed height, or the crossing value at the stream or
// boundary line), then one far-side value. Every reader of the store walks the
// distances of each output time with this, so that it reads exactly what the run
// stored. crossingStored: the crossing value of this time is already stored.
struct ValuesAtDistance {
  bool nearValue = false;      // a computed height on the near side
  bool crossingValue = false;  // the value at the line (instead of nearValue)
  bool farValue = false;       // the height at the mirrored point
  // Nothing is stored at this or any further distance of this output time.
  bool timeEnded = false;
};
ValuesAtDistance ValuesStoredAt(long long i, bool crossingStored);

// Whether a stored profile value ends the profile block: the mound has reached
// the surface (the test the computation makes before drawing it).
bool ValueReachesSurface(double value);

// Index of the last value the run shown has in the store (its valueCount read as
// the run stored it), never beyond ValueStoreLastIndex. The first value and the
// end of the profile block are FirstProfileValue and ProfileBlockEnd
// (present/single_graphic.h).
int LastStoredValue();

}  // namespace moundex
