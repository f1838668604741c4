/*
 * Moves a set of threads, each a pair of points: one on the old hand line, one on a radius
 * trailing the hand. Step wipes the hand line, joins each pair by a line or marks both points with
 * dots, then changes one of the thread's values a little. The constructor draws the starting
 * values. Threads count from 1, and thread i paints in palette index i + 4.
 */
#include "patterns/nocturn.h"

#include <cmath>
#include <numbers>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

namespace {

// A ratio that leaves its band goes back inside it, not to the edge.
double ClampRatio(double ratio) {
  if (ratio > 0.98) ratio = 0.97;
  if (ratio < 0.1) ratio = 0.11;
  return ratio;
}

// × 0.995, × 1 or × 1.005.
double Writhe(double value) { return value * (Random(3) + 199) / 200.0; }

}  // namespace

NocturnClock::NocturnClock(int16_t left, int16_t top, int16_t right, int16_t bottom,
                           bool variant)
    : Clock() {
  Init(left, top, right, bottom);
  DrawLines = variant;
  Name = variant ? "NOCTURN" : "MEDUSA";

  ThreadCount = int16_t(Random(5) + 4);
  if (!DrawLines) {
    ThreadCount = int16_t(ThreadCount + Random(uint16_t(8 - ThreadCount)));
    DotRadius = int16_t(Random(3));
  }
  // At least the number of threads, as each paints in an index of its own.
  const int c = ThreadCount + Random(10);

  for (int i = 1; i <= ThreadCount; ++i) {
    // A lag of 9 to about 44 degrees.
    LagAt(i) = double(Random(40) + 10) / 200.0 * std::numbers::pi;
    if (Random(10) > 4)
      HandRatioAt(i) = double(Random(80) + 20) / 100.0;
    else
      HandRatioAt(i) = double(Random(50) + 50) / 100.0;
    if (Random(10) > 7)
      LagRatioAt(i) = double(Random(80) + 20) / 100.0;
    else
      LagRatioAt(i) = HandRatioAt(i) * (Random(140) + 30) / 100.0;
    // The products above can leave the band: 0.9 * 1.69 is 1.52 and becomes 0.97, 0.2 * 0.3 is
    // 0.06 and becomes 0.11.
    if (HandRatioAt(i) > 0.98) HandRatioAt(i) = 0.97;
    if (LagRatioAt(i) > 0.98) LagRatioAt(i) = 0.97;
    if (HandRatioAt(i) < 0.1) HandRatioAt(i) = 0.11;
    if (LagRatioAt(i) < 0.1) LagRatioAt(i) = 0.11;
    SkipLevelAt(i) = uint8_t(Random(9));
  }

  SetUpCycling(c);
  const int k = Random(3000) + 3000;
  for (int i = 0; i < k; ++i) DriftStep();
}

void NocturnClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);

  for (int i = 1; i <= ThreadCount; ++i) {
    if (DrawLines) {
      const uint16_t r = Random(10);
      // A thread of level 3 sits out three steps in ten, one of level 0 none. Sitting out also
      // skips the change at the end of the loop, so high levels writhe more slowly.
      if (SkipLevelAt(i) > r) continue;
    }
    // The start comes from the old tip, the trailing radius from the new angle.
    const int16_t x1 = int16_t(CentreX + Round(TipX * HandRatioAt(i)));
    const int16_t y1 = int16_t(CentreY + Round(TipY * HandRatioAt(i)));
    const double a = Angle - LagAt(i);
    const int16_t tx = int16_t(Round(SecondLength * std::sin(a)));
    const int16_t ty = int16_t(Round(-SecondLength * std::cos(a)));
    const int16_t x2 = int16_t(CentreX + Round(tx * LagRatioAt(i)));
    const int16_t y2 = int16_t(CentreY + Round(ty * LagRatioAt(i)));

    SelectPen(dc, i + 4);
    if (DrawLines) {
      MoveTo(dc, x1, y1);
      LineTo(dc, x2, y2);
    } else {
      const COLORREF colour = PALETTEINDEX(WORD(i + 4));
      // A radius of 0 gives one pixel, 1 a square of 3 by 3, 2 one of 5 by 5.
      for (int u = -DotRadius; u <= DotRadius; ++u) {
        for (int v = -DotRadius; v <= DotRadius; ++v) {
          SetPixel(dc, x1 + u, y1 + v, colour);
          SetPixel(dc, x2 + u, y2 + v, colour);
        }
      }
    }

    // At most one value changes per step: the trailing ratio in 50 cases of 100, the hand ratio in
    // 35, the lag in 15.
    if (Random(10) > 4) {
      LagRatioAt(i) = ClampRatio(Writhe(LagRatioAt(i)));
    } else if (Random(10) > 2) {
      HandRatioAt(i) = ClampRatio(Writhe(HandRatioAt(i)));
    } else {
      LagAt(i) = Writhe(LagAt(i));
      // Keeps the trailing radius from closing up on the hand; like the ratios, the lag goes back
      // a little inside its limit.
      if (LagAt(i) < 0.05) LagAt(i) = 0.055;
    }
  }
}
