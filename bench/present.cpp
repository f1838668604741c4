// The cost of one presentation of a full-HD display: every index through the
// colour table into the screen's pixels, and (with a DISPLAY) SDL's window
// surface update or the host backend's shared-memory image on top of it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/backend/convert.h"
#include "platform/backend/host/host_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/gdi/display.h"

namespace {

void FillScene(Display& d) {
  for (int i = 0; i < 256; ++i) d.table.SetPaletteEntry(i, {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)});
  for (int y = 0; y < d.screen.Height(); ++y)
    for (int x = 0; x < d.screen.Width(); ++x) d.screen.Set(x, y, uint8_t((x / 7) ^ (y / 5)));
}

// Bytes per pixel as the argument: 4 for a 24- or 32-bit X screen, 2 for 16 bits.
void BM_ConvertThroughTable1920x1080(benchmark::State& state) {
  const int bytes = int(state.range(0));
  InitDisplay(1920, 1080, 24);
  Display& d = TheDisplay();
  FillScene(d);
  const int pitch = 1920 * bytes;
  std::vector<uint8_t> pixels(size_t(pitch) * 1080);
  int k = 0;
  for (auto _ : state) {
    // Palette animation changes entries between frames: the lookup is made each time.
    d.table.SetPaletteEntry(k++ % 50, {uint8_t(k), 0, 0});
    const PixelLookup lookup = MakePixelLookup(d.table, [](RGBColour c) {
      return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    });
    ConvertIndexed(d.screen, lookup, 1920, 1080, pixels.data(), pitch, bytes);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_ConvertThroughTable1920x1080)->Arg(4)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond);

// The whole presentation in a real window; its size is the X screen's.
void BM_SdlPresentFullScreen(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY (run under Xvfb for this one)");
    return;
  }
  SdlBackend backend;
  BackendOptions options;
  std::string error;
  if (!backend.Open(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  FillScene(TheDisplay());
  backend.Show();
  for (auto _ : state) backend.PresentNow();
  state.counters["width"] = TheDisplay().screen.Width();
  state.counters["height"] = TheDisplay().screen.Height();
}
BENCHMARK(BM_SdlPresentFullScreen)->Unit(benchmark::kMillisecond);

// The same in host mode: into the root window, as a host's full-screen window.
void BM_HostPresentRootWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY (run under Xvfb for this one)");
    return;
  }
  HostBackend backend(0);
  std::string error;
  if (!backend.Open(BackendOptions{}, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  FillScene(TheDisplay());
  for (auto _ : state) backend.PresentNow();
  state.counters["width"] = TheDisplay().screen.Width();
  state.counters["height"] = TheDisplay().screen.Height();
}
BENCHMARK(BM_HostPresentRootWindow)->Unit(benchmark::kMillisecond);

}  // namespace
