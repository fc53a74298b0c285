// Drawing speed of the graphics page.
#include <benchmark/benchmark.h>

#include "moundex/console/screen_page.h"
#include "moundex/present/graphics.h"

namespace {

// Times one line per iteration on the shared page, which is cleared only before the loop: a
// corner-to-corner diagonal, then a nearly level line whose ends lie far off the page.
void BM_DrawLineAcrossThePage(benchmark::State& state) {
  moundex::Page().Clear();
  int colour = 1;
  for (auto _ : state) {
    moundex::DrawLine(0, 0, 639, 349, colour);
    // Colours run from 1 to 15 and skip 0: after 15, 15 % 15 + 1 gives 1 again.
    colour = colour % 15 + 1;
    benchmark::DoNotOptimize(moundex::Page().pixels.data());
  }
}
BENCHMARK(BM_DrawLineAcrossThePage);

void BM_DrawLineFromFarOutside(benchmark::State& state) {
  moundex::Page().Clear();
  for (auto _ : state) {
    moundex::DrawLine(-1e7f, 175, 1e7f, 176, 2);
    benchmark::DoNotOptimize(moundex::Page().pixels.data());
  }
}
BENCHMARK(BM_DrawLineFromFarOutside);

}  // namespace
