/*
 * Holds the program-wide result store and derived plot quantities and resets both together.
 */
#include "moundex/solutions/value_store.h"

namespace moundex {

ResultGrid resultGrid;
ProfilePlotGeometry plotGeometry;

void ResetValueStore() {
  resultGrid = ResultGrid{};
  plotGeometry = ProfilePlotGeometry{};
}

}  // namespace moundex
