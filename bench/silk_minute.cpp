// One simulated minute of SILK at 1920 x 1080: the sweep and every Step, with
// no presentation.
#include <benchmark/benchmark.h>

#include <memory>

#include "clock/clock.h"
#include "clock/factory.h"
#include "patterns/catalogue.h"
#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/random.h"
#include "platform/kernel/systime.h"

// Sets up display, palette, patterns and fonts once, then measures whole runs. Each iteration
// installs a new scripted time starting at noon and the same random seed, so all of them draw the
// same minute. The saver palette is deleted and selected anew per run.
static void SilkMinute(benchmark::State& state) {
  InitDisplay(1920, 1080, 24);
  InitPaletteModule();
  InitClockModule(PatternCatalogue());
  CreateFonts();
  for (auto _ : state) {
    auto time = std::make_shared<ScriptedClock>(DateOfDay{2026, 12, 22, 2}, TimeOfDay{12, 0, 0, 0}, 1);
    SetTimeSource(time);
    SetRandomSeed(1);
    if (Palette.SaverPalette) DeleteSaverPalette();
    auto clock = NewRandomClock(1, 0, 18, 1920, 1080);
    HDC dc = GetDC(nullptr);
    SelectSaverPalette(dc);
    clock->DrawFace(dc);
    // 6000 frames at a hundredth of a second each make the minute.
    for (int frame = 1; frame <= 6000; ++frame) {
      time->SetFrame(frame);
      clock->Update(dc);
    }
    RestorePalette(dc);
    ReleaseDC(nullptr, dc);
    benchmark::DoNotOptimize(clock->StepCount);
  }
  DeleteFonts();
}
BENCHMARK(SilkMinute)->Unit(benchmark::kMillisecond);
