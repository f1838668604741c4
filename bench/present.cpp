// What a presentation costs: the conversion of indices through the colour
// table (three ways of writing it), and the presenter on a grown pattern at
// 1920 x 1080 and 3840 x 2160: a typical frame, a full redraw and a colour
// update; two buffers taking turns. With a DISPLAY, SDL's window surface
// update or the host backend's shared-memory image on top.
#include <benchmark/benchmark.h>

#include <emmintrin.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "clock/clock.h"
#include "clock/factory.h"
#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "patterns/catalogue.h"
#include "platform/backend/convert.h"
#include "platform/backend/host/host_backend.h"
#include "platform/backend/present_pacing.h"
#include "platform/backend/presenter.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/random.h"
#include "platform/kernel/systime.h"
#include "shell/run_hooks.h"

namespace {

uint32_t Xrgb(RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; }

void FillScene(Display& d) {
  for (int i = 0; i < 256; ++i) d.table.SetPaletteEntry(i, {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7)});
  for (int y = 0; y < d.screen.Height(); ++y)
    for (int x = 0; x < d.screen.Width(); ++x) d.screen.Set(x, y, uint8_t((x / 7) ^ (y / 5)));
}

// The three ways of converting a row of 4-byte pixels that were measured.
void RowSimple(const uint8_t* in, int n, const uint32_t* lookup, uint8_t* out) {
  for (int x = 0; x < n; ++x) std::memcpy(out + 4 * x, &lookup[in[x]], 4);
}
void RowEightPerLoad(const uint8_t* in, int n, const uint32_t* lookup, uint8_t* out) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    uint64_t v;
    std::memcpy(&v, in + x, 8);
    for (int k = 0; k < 8; ++k) std::memcpy(out + 4 * (x + k), &lookup[(v >> (8 * k)) & 255], 4);
  }
  for (; x < n; ++x) std::memcpy(out + 4 * x, &lookup[in[x]], 4);
}
void RowStreaming(const uint8_t* in, int n, const uint32_t* lookup, uint8_t* out) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    uint64_t v;
    std::memcpy(&v, in + x, 8);
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                     _mm_setr_epi32(int(lookup[v & 255]), int(lookup[(v >> 8) & 255]),
                                    int(lookup[(v >> 16) & 255]), int(lookup[(v >> 24) & 255])));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16),
                     _mm_setr_epi32(int(lookup[(v >> 32) & 255]), int(lookup[(v >> 40) & 255]),
                                    int(lookup[(v >> 48) & 255]), int(lookup[v >> 56])));
  }
  for (; x < n; ++x) std::memcpy(out + 4 * x, &lookup[in[x]], 4);
  _mm_sfence();
}

// Streaming stores with the indices read one byte at a time.
void RowStreamingBytes(const uint8_t* in, int n, const uint32_t* lookup, uint8_t* out) {
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                     _mm_setr_epi32(int(lookup[in[x]]), int(lookup[in[x + 1]]),
                                    int(lookup[in[x + 2]]), int(lookup[in[x + 3]])));
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + 4 * x + 16),
                     _mm_setr_epi32(int(lookup[in[x + 4]]), int(lookup[in[x + 5]]),
                                    int(lookup[in[x + 6]]), int(lookup[in[x + 7]])));
  }
  for (; x < n; ++x) std::memcpy(out + 4 * x, &lookup[in[x]], 4);
  _mm_sfence();
}

// Args: method (0 simple, 1 eight per load, 2 streaming, 3 the program's own,
// 4 streaming with byte loads),
// width, height.
void BM_ConvertWholeScreen(benchmark::State& state) {
  const int method = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
  InitDisplay(w, h, 24);
  Display& d = TheDisplay();
  FillScene(d);
  const PixelLookup lookup = MakePixelLookup(d.table, Xrgb);
  void* memory = std::aligned_alloc(64, size_t(w) * h * 4);
  uint8_t* pixels = static_cast<uint8_t*>(memory);
  for (auto _ : state) {
    if (method == 3) {
      ConvertIndexed(d.screen, lookup, w, h, pixels, 4 * w, 4);
    } else {
      for (int y = 0; y < h; ++y) {
        uint8_t* out = pixels + size_t(y) * 4 * w;
        if (method == 0) RowSimple(d.screen.Row(y), w, lookup.data(), out);
        if (method == 1) RowEightPerLoad(d.screen.Row(y), w, lookup.data(), out);
        if (method == 2) RowStreaming(d.screen.Row(y), w, lookup.data(), out);
        if (method == 4) RowStreamingBytes(d.screen.Row(y), w, lookup.data(), out);
      }
    }
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  }
  std::free(memory);
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(BM_ConvertWholeScreen)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1920}, {1080}})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {3840}, {2160}})
    ->Unit(benchmark::kMicrosecond);

// A pattern grown for 100 simulated seconds, with a presenter that has shown it.
struct GrownPattern {
  std::shared_ptr<ScriptedClock> time;
  std::unique_ptr<Clock> clock;
  HDC dc = nullptr;
  std::vector<uint32_t> pixels;
  PixelBuffer target;
  Presenter presenter;
  double now = 0;

  GrownPattern(int choice, int w, int h) {
    InitDisplay(w, h, 24);
    InitPaletteModule();
    InitClockModule(PatternCatalogue());
    CreateFonts();
    time = std::make_shared<ScriptedClock>(DateOfDay{2026, 12, 22, 2}, TimeOfDay{12, 0, 0, 0}, 1);
    SetTimeSource(time);
    SetRandomSeed(7);
    if (Palette.SaverPalette) DeleteSaverPalette();
    clock = NewRandomClock(uint8_t(choice), 0, 18, int16_t(w), int16_t(h));
    dc = GetDC(nullptr);
    SelectSaverPalette(dc);
    Rectangle(dc, 0, 0, w, h);
    clock->DrawFace(dc);
    clock->DrawHourHand(dc);
    clock->DrawMinuteHand(dc);
    for (int frame = 1; frame <= 10000; ++frame) Frame();
    pixels.assign(size_t(w) * h, 0);
    target = {reinterpret_cast<uint8_t*>(pixels.data()), w, h, 4 * w, 4};
    Present();
  }
  ~GrownPattern() {
    RestorePalette(dc);
    ReleaseDC(nullptr, dc);
    DeleteFonts();
    ResetRun();
  }
  void Frame() {
    time->SetFrame(time->Frame() + 1);
    clock->Update(dc);
  }
  size_t Present() {
    return presenter.Present(TheDisplay().screen, MakePixelLookup(TheDisplay().table, Xrgb), target,
                             now).size();
  }
  // One slot of the pacing at `rate`: its frames drawn, then presented.
  void Slot(int rate) {
    for (int frame = 0; frame < PresentPacing::FramesPerSecond / rate; ++frame) Frame();
    now += 1.0 / rate;
    benchmark::DoNotOptimize(Present());
  }
};

// Args: pattern (2 SILK), width, height, case (0 a frame whose colours wait,
// 1 a full redraw, 2 a frame with a colour update).
void BM_PresentGrownPattern(benchmark::State& state) {
  GrownPattern p(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  const int which = int(state.range(3));
  int64_t rects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.Frame();
    if (which == 1) p.presenter.Invalidate();
    // Colour updates fall due after ColourLag; a frame in between shows drawing only.
    p.now += which == 2 ? Presenter::ColourLag : 1e-6;
    state.ResumeTiming();
    rects += int64_t(p.Present());
  }
  state.counters["rects"] = benchmark::Counter(double(rects), benchmark::Counter::kAvgIterations);
  state.counters["tiles"] = benchmark::Counter(double(p.presenter.Totals().tilesConverted),
                                               benchmark::Counter::kAvgIterations);
  state.counters["pushed"] = benchmark::Counter(double(p.presenter.Totals().pixelsPushed),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PresentGrownPattern)
    ->ArgsProduct({{2}, {1920}, {1080}, {0, 1, 2}})
    ->ArgsProduct({{2}, {3840}, {2160}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// One slot of the pacing on SILK grown at 1920 x 1080: the frames of one
// presentation (60 / rate) drawn, then it is presented, its colours taken every
// 1/15 s. Arg: presentations a second. "core %" is a core's share the slots
// take at that rate (the process's drawing and conversion, without the push).
void BM_GrownSlot(benchmark::State& state) {
  const int rate = int(state.range(0));
  GrownPattern p(2, 1920, 1080);
  p.presenter.SetRefresh(1.0 / rate);
  const int64_t updatesBefore = p.presenter.Totals().colourUpdates;
  int64_t slots = 0;
  for (auto _ : state) {
    p.Slot(rate);
    ++slots;
  }
  state.counters["colour updates"] = benchmark::Counter(
      double(p.presenter.Totals().colourUpdates - updatesBefore), benchmark::Counter::kAvgIterations);
  state.counters["core %"] =
      benchmark::Counter(double(slots) / (rate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrownSlot)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

// SILK grown at 1920 x 1080 shown on a screen of 3840 x 2160 (scale 2), a
// slot at 30 presentations a second as BM_GrownSlot: arg 0 converted into a
// 3840 x 2160 buffer by the CPU, each pixel four times; arg 1 into a 1x
// image, which the X server magnifies (XRender) as it shows it.
void BM_GrownSlotAtScaleTwo(benchmark::State& state) {
  const bool serverMagnifies = state.range(0) == 1;
  const int rate = 30;
  GrownPattern p(2, 1920, 1080);
  p.presenter.SetRefresh(1.0 / rate);
  if (!serverMagnifies) {
    p.pixels.assign(size_t(3840) * 2160, 0);
    p.target = {reinterpret_cast<uint8_t*>(p.pixels.data()), 3840, 2160, 4 * 3840, 4};
    p.presenter.SetScale(2);
    p.Present();
  }
  const int64_t pushedBefore = p.presenter.Totals().pixelsPushed;
  int64_t slots = 0;
  for (auto _ : state) {
    p.Slot(rate);
    ++slots;
  }
  state.counters["pushed"] = benchmark::Counter(double(p.presenter.Totals().pixelsPushed - pushedBefore),
                                                benchmark::Counter::kAvgIterations);
  state.counters["core %"] =
      benchmark::Counter(double(slots) / (rate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GrownSlotAtScaleTwo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Two buffers taking turns at 30 presentations a second on SILK grown at
// 1920 x 1080, as for a compositor that holds the buffer it was handed until
// the next: each presentation first brings its buffer up to date with what
// the other got since (arg 0: copied from the other, 1: converted again
// through the presenter); arg 2 presents into one buffer, for scale.
// "caught up" is the pixels a presentation brought up to date so.
void BM_AlternatingBuffers(benchmark::State& state) {
  const int way = int(state.range(0));
  const int rate = 30;
  GrownPattern p(2, 1920, 1080);
  p.presenter.SetRefresh(1.0 / rate);
  std::vector<uint32_t> second(p.pixels);
  const PixelBuffer buffers[2] = {p.target, {reinterpret_cast<uint8_t*>(second.data()), 1920, 1080, 4 * 1920, 4}};
  std::vector<PushRect> stale[2] = {{}, {{0, 0, 1920, 1080}}};
  int current = 0;
  int64_t caughtUp = 0, slots = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < PresentPacing::FramesPerSecond / rate; ++frame) p.Frame();
    p.now += 1.0 / rate;
    if (way != 2) {
      const int next = 1 - current;
      for (const PushRect& r : stale[next]) {
        caughtUp += int64_t(r.width) * r.height;
        for (int y = r.y; way == 0 && y < r.y + r.height; ++y)
          std::memcpy(buffers[next].pixels + size_t(y) * buffers[next].pitch + size_t(r.x) * 4,
                      buffers[current].pixels + size_t(y) * buffers[current].pitch + size_t(r.x) * 4,
                      size_t(r.width) * 4);
      }
      p.presenter.Retarget(TheDisplay().screen, buffers[next], way == 1 ? stale[next] : std::vector<PushRect>{});
      stale[next].clear();
      current = next;
    }
    const std::vector<PushRect>& rects = p.presenter.Present(
        TheDisplay().screen, MakePixelLookup(TheDisplay().table, Xrgb), buffers[current], p.now);
    stale[1 - current].insert(stale[1 - current].end(), rects.begin(), rects.end());
    ++slots;
  }
  state.counters["caught up"] = benchmark::Counter(double(caughtUp), benchmark::Counter::kAvgIterations);
  state.counters["core %"] =
      benchmark::Counter(double(slots) / (rate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AlternatingBuffers)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A colour update alone on SILK grown at 1920 x 1080: every entry drifted one
// step since the last, nothing drawn, all the tiles showing them converted.
void BM_GrownColourUpdate(benchmark::State& state) {
  GrownPattern p(2, 1920, 1080);
  Display& d = TheDisplay();
  int64_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 10; i < 256; ++i) {
      const RGBColour c = d.table[i];
      d.table.SetPaletteEntry(i, {uint8_t(c.r ^ 1), c.g, c.b});
    }
    p.now += Presenter::ColourLag;
    const int64_t before = p.presenter.Totals().tilesConverted;
    state.ResumeTiming();
    benchmark::DoNotOptimize(p.Present());
    tiles += p.presenter.Totals().tilesConverted - before;
  }
  state.counters["tiles"] = benchmark::Counter(double(tiles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GrownColourUpdate)->Unit(benchmark::kMicrosecond);

// The whole presentation in a real window; its size is the X screen's. Arg:
// the scale (at 2 the X server magnifies the picture: the time includes its
// work, as the next presentation waits for it).
void BM_SdlPresentFullScreen(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY (run under Xvfb for this one)");
    return;
  }
  SdlBackend backend;
  BackendOptions options;
  options.scale = int(state.range(0));
  std::string error;
  if (!backend.Open(options, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  FillScene(TheDisplay());
  backend.Show();
  int k = 0;
  for (auto _ : state) {
    // Every entry changes: each presentation is a full conversion and push.
    for (int i = 0; i < 256; ++i) TheDisplay().table.SetPaletteEntry(i, {uint8_t(i + k), 0, 0});
    ++k;
    backend.RepaintAll();
  }
  state.counters["width"] = TheDisplay().screen.Width();
  state.counters["height"] = TheDisplay().screen.Height();
}
BENCHMARK(BM_SdlPresentFullScreen)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same in host mode: into the root window, as into a host's full-screen window.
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
  int k = 0;
  for (auto _ : state) {
    for (int i = 0; i < 256; ++i) TheDisplay().table.SetPaletteEntry(i, {uint8_t(i + k), 0, 0});
    ++k;
    backend.PresentNow();
  }
  state.counters["width"] = TheDisplay().screen.Width();
  state.counters["height"] = TheDisplay().screen.Height();
}
BENCHMARK(BM_HostPresentRootWindow)->Unit(benchmark::kMillisecond);

}  // namespace
