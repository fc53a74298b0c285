// Encoding the page as a screen image and as a PNG.
#include <benchmark/benchmark.h>

#include "moundex/console/screen_page.h"
#include "moundex/present/graphics.h"
#include "moundex/present/profile_frame.h"
#include "moundex/present/screen_image.h"

namespace {

// A frame with curves in the three colours: the kind of page a save meets.
void DrawTypicalPicture() {
  moundex::Page().Clear();
  moundex::DrawProfileFrame();
  for (int n = 0; n < 60; ++n) {
    const auto step = static_cast<float>(n);
    moundex::DrawLine(278, 217.83f, 558, 217.83f - 3 * step, n % 3 + 1);
  }
}

void BM_EncodeScreenImage(benchmark::State& state) {
  DrawTypicalPicture();
  for (auto _ : state) benchmark::DoNotOptimize(moundex::ScreenImageBytes(moundex::Page()));
}
BENCHMARK(BM_EncodeScreenImage)->Unit(benchmark::kMillisecond);

void BM_EncodePagePng(benchmark::State& state) {
  DrawTypicalPicture();
  for (auto _ : state) benchmark::DoNotOptimize(moundex::PagePngBytes(moundex::Page()));
}
BENCHMARK(BM_EncodePagePng)->Unit(benchmark::kMillisecond);

}  // namespace
