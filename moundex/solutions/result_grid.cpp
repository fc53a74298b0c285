/*
 * Defines the program-wide value store and plot geometry that PlotProfilePoint reads directly.
 */
#include "moundex/solutions/result_grid.h"

namespace moundex {

ResultGrid resultGrid;
ProfilePlotGeometry plotGeometry;

}  // namespace moundex
