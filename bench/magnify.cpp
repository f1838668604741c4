// The cost of showing a display magnified: a 1920 x 1080 display at scale 2
// fills a 3840 x 2160 screen, beside the same display at scale 1.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/backend/magnify.h"
#include "platform/gdi/display.h"

namespace {

// Scale as the argument; 4 bytes a pixel, as a 24- or 32-bit X screen has.
void BM_ConvertMagnified1920x1080(benchmark::State& state) {
  const int scale = int(state.range(0));
  Surface surface(1920, 1080);
  ColourTable table;
  for (int i = 0; i < 256; ++i) table.SetPaletteEntry(i, {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)});
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) surface.Set(x, y, uint8_t((x / 7) ^ (y / 5)));
  const PixelLookup lookup = MakePixelLookup(table, [](RGBColour c) {
    return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
  });
  const int pitch = 1920 * scale * 4;
  std::vector<uint8_t> pixels(size_t(pitch) * 1080 * scale);
  for (auto _ : state) {
    if (scale == 1)
      ConvertIndexed(surface, lookup, 1920, 1080, pixels.data(), pitch, 4);
    else
      ConvertMagnified(surface, lookup, 0, 0, 1920, 1080, scale, pixels.data(), pitch, 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_ConvertMagnified1920x1080)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
