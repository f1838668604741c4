#pragma once
// The saver world for pattern tests: restarted at another depth or seed, a
// clock's second hand put on screen the way Step finds it, steps with forced
// draws, and minutes of frames.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/draw_checks.h"
#include "support/saver_fixture.h"
#include "support/screen_checks.h"
#include "support/reference_picture.h"

// A clock with no figure of its own: runs the clock's constructor alone, so a
// test can see which offsets, margin and lengths a seed gives.
class BareClock : public Clock {
 public:
  BareClock(int16_t left, int16_t top, int16_t right, int16_t bottom) : Clock() {
    Init(left, top, right, bottom);
  }
  void Step(HDC) override {}
};

// The first seed from `from` on whose first clock construction, with this area,
// gives the wanted second-hand length.
inline std::optional<uint32_t> SeedForSecondLength(int16_t secondLength, int16_t left, int16_t top,
                                                   int16_t right, int16_t bottom, uint32_t from = 1) {
  return FirstSeed([&] { return BareClock(left, top, right, bottom).SecondLength == secondLength; }, from,
                   20000);
}

class PatternFixture : public SaverFixture {
 protected:
  void Restart(int depth, uint32_t seed, int width = 1024, int height = 768) {
    StartWorld(width, height, depth, {12, 0, 30, 0}, seed);
  }
  // A pattern whose clock draws first, forced to the middle of its area without
  // margin: in (0, 18, 1024, 768), centre (640, 393) and second hand 366.
  template <class Pattern, class... Args>
  std::unique_ptr<Pattern> MakeCentred(Args... args) {
    SetRandomSeed(SeedForDraws(CentredClockDraws()));
    return std::make_unique<Pattern>(args...);
  }
  // A context set up the way the clock hands it to Step, on a screen filled
  // with one index so that erasing shows.
  void PrepareStep(uint8_t fill = 2) {
    SelectSaverPalette(dc_);
    Screen().Fill(fill);
  }
  // The second hand as the clock left it for Step: from the centre to the tip.
  void PutHand(Clock& clock, int16_t tipX, int16_t tipY) {
    clock.TipX = tipX;
    clock.TipY = tipY;
    SelectPen(dc_, Palette.TextColour);
    MoveTo(dc_, clock.CentreX, clock.CentreY);
    LineTo(dc_, clock.CentreX + tipX, clock.CentreY + tipY);
  }
  // One Step with the generator forced to answer `draws`; exactly those are drawn.
  void StepForcing(Clock& clock, const std::vector<RandomDraw>& draws) {
    SetRandomSeed(SeedForDraws(draws));
    RecordDraws();
    clock.Step(dc_);
    SetRandomObserver(nullptr);
    EXPECT_TRUE(SameDraws(draws, draws_));
  }
};

// A minute of frames from a black screen, as the saver window runs them: with
// its fonts, so the face shows the credits and the pattern name.
inline void RunMinute(Clock& clock, ScriptedClock& time) {
  CreateFonts();
  RunClockFrames(clock, time, 6000);
  DeleteFonts();
}

// The number of pixels per palette index inside the circle the second hand sweeps.
inline std::array<int, 256> IndexCountsInsideFace(const Clock& clock) {
  std::array<int, 256> counts{};
  const Surface& s = Screen();
  const int r = clock.SecondLength;
  for (int y = clock.CentreY - r; y <= clock.CentreY + r; ++y)
    for (int x = clock.CentreX - r; x <= clock.CentreX + r; ++x) {
      const int dx = x - clock.CentreX, dy = y - clock.CentreY;
      if (dx * dx + dy * dy <= r * r && s.Contains(x, y)) ++counts[s.At(x, y)];
    }
  return counts;
}

inline int CyclingPixels(const std::array<int, 256>& counts) {
  int n = 0;
  for (int i = 5; i <= Palette.CycleLast; ++i) n += counts[i];
  return n;
}

// A minute with fonts, kept as a picture; answers the pixels per index inside the face.
inline std::array<int, 256> RunMinuteCounting(Clock& clock, ScriptedClock& time) {
  RunMinute(clock, time);
  WritePicture(clock.Name);
  return IndexCountsInsideFace(clock);
}

// A minute of frames on a fresh clock. Every figure stays inside the face, so
// nothing outside the outer ring may show a colour; the figure must cover a
// good part of the face in the cycling colours. The screen is kept as a picture.
inline void RunMinuteInsideFace(Clock& clock, ScriptedClock& time, int minimumFigurePixels) {
  RunClockFrames(clock, time, 6000);
  // A full turn of the tip: about 8 / sqrt(2) steps per pixel of hand length.
  EXPECT_GT(clock.StepCount, 5 * clock.SecondLength) << clock.Name;
  const Surface& s = Screen();
  int outside = 0, figure = 0;
  const int reach = (clock.Radius + 2) * (clock.Radius + 2);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      const uint8_t i = s.At(x, y);
      const int dx = x - clock.CentreX, dy = y - clock.CentreY;
      if (TheDisplay().table[i] != RGBColour{} && dx * dx + dy * dy > reach) ++outside;
      if (i >= 5 && i <= Palette.CycleLast) ++figure;
    }
  EXPECT_EQ(outside, 0) << clock.Name << ": pixels lit outside the face";
  EXPECT_GE(figure, minimumFigurePixels) << clock.Name;
  WritePicture(clock.Name);
}
