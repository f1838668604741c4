// The cost of the line every pattern step draws most.
#include <benchmark/benchmark.h>

#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"

static void BM_LineTo400(benchmark::State& state) {
  InitDisplay(640, 480, 24);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, CreatePen(PS_SOLID, 1, PALETTEINDEX(5)));
  int k = 0;
  for (auto _ : state) {
    int dy = (k++ % 200) - 100;  // every slope from -1/4 to 1/4
    MoveTo(dc, 100, 240);
    LineTo(dc, 500, 240 + dy);
  }
  benchmark::DoNotOptimize(TheDisplay().screen.At(300, 240));
  DeleteObject(SelectObject(dc, old));
  ReleaseDC(nullptr, dc);
}
BENCHMARK(BM_LineTo400);

// A line between extreme coordinates costs what its on-screen part costs.
static void BM_LineToExtreme(benchmark::State& state) {
  InitDisplay(640, 480, 24);
  HDC dc = GetDC(nullptr);
  for (auto _ : state) {
    MoveTo(dc, -32768, -32000);
    LineTo(dc, 32767, 31000);
  }
  ReleaseDC(nullptr, dc);
}
BENCHMARK(BM_LineToExtreme);
