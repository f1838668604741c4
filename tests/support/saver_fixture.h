#pragma once
// A fresh saver world for a test: every module as the program starts it, a
// display, the palette and clock modules started, a scripted clock at a known time and a known random seed.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clock/clock.h"
#include "clock/factory.h"
#include "patterns/catalogue.h"
#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/random.h"
#include "platform/kernel/systime.h"
#include "shell/run_hooks.h"
#include "support/draw_checks.h"

// A time source a test sets by hand, for jumps the scripted clock cannot make.
class ManualTime : public TimeSource {
 public:
  void Set(uint16_t h, uint16_t m, uint16_t s, uint16_t hs) { time_ = {h, m, s, hs}; }
  void Now(DateOfDay& date, TimeOfDay& time) override {
    date = date_;
    time = time_;
  }
  DateOfDay date_{2026, 12, 22, 2};
  TimeOfDay time_{12, 0, 30, 0};
};

class SaverFixture : public ::testing::Test {
 protected:
  void StartWorld(int width = 1024, int height = 768, int depth = 24,
                  TimeOfDay time = {12, 0, 30, 0}, uint32_t seed = 12345) {
    ReleaseContext();
    ResetRun();
    InitDisplay(width, height, depth);
    InitPaletteModule();
    Palette.ColourDepth = uint8_t(depth);
    InitClockModule(PatternCatalogue());
    clock_ = std::make_shared<ScriptedClock>(DateOfDay{2026, 12, 22, 2}, time, 1);
    SetTimeSource(clock_);
    SetRandomSeed(seed);
    dc_ = GetDC(nullptr);
  }
  void SetUp() override { StartWorld(); }
  void TearDown() override {
    ReleaseContext();
    ResetRun();
  }
  void ReleaseContext() {
    if (dc_) ReleaseDC(nullptr, dc_);
    dc_ = nullptr;
  }
  // Records every Random call from now on.
  void RecordDraws() {
    draws_.clear();
    SetRandomObserver([this](uint16_t n, uint16_t r) { draws_.push_back({n, r}); });
  }
  uint8_t PixelIndex(int x, int y) const { return TheDisplay().screen.At(x, y); }

  std::shared_ptr<ScriptedClock> clock_;
  HDC dc_ = nullptr;
  std::vector<RandomDraw> draws_;
};

// Draws a clock the way the frame driver does: the face and hands on a black
// screen, then one Update per frame while the scripted clock moves one frame-step.
inline void RunClockFrames(Clock& clock, ScriptedClock& time, int frames) {
  HDC dc = GetDC(nullptr);
  SelectSaverPalette(dc);
  if (clock.TipX == NoTip && time.Frame() == 0) {
    Rectangle(dc, 0, 0, TheDisplay().screen.Width(), TheDisplay().screen.Height());
    clock.DrawFace(dc);
    clock.DrawHourHand(dc);
    clock.DrawMinuteHand(dc);
  }
  for (int i = 0; i < frames; ++i) {
    clock.Update(dc);
    time.SetFrame(time.Frame() + 1);
  }
  RestorePalette(dc);
  ReleaseDC(nullptr, dc);
}
