#include "moundex/solutions/value_store.h"

namespace moundex {

ResultGrid resultGrid;
ProfilePlotGeometry plotGeometry;

}  // namespace moundex
