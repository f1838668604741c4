/*
 * Erases the old hand line and draws up to two arcs at random distances along it. The constructor
 * only prepares colours and bounds; Step keeps nothing of its own for the next step.
 */
#include "patterns/halcyon.h"

#include <cmath>
#include <numbers>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

int16_t Min(int16_t a, int16_t b) { return b < a ? b : a; }
int16_t Max(int16_t a, int16_t b) { return b > a ? b : a; }

HalcyonClock::HalcyonClock(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // The palette comes first, before the clock's own draws.
  SetUpCycling(Random(2) + 2);
  Init(left, top, right, bottom);
  Name = "HALCYON";
}

void HalcyonClock::Step(HDC dc) {
  constexpr double Pi = std::numbers::pi;
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  SelectPen(dc, Palette.CycleColour);

  int16_t r = int16_t(Random(30) + 5);
  const int16_t count = int16_t(Random(3));
  for (int k = 1; k <= count; ++k) {
    const int16_t d = int16_t(r + Random(uint16_t(SecondLength - r)));
    const double f = d * 0.9 / SecondLength;
    // Near the rim the radius shrinks, and stays shrunk for the later arcs of this step.
    const int16_t limit = int16_t(Trunc((1 - f) * SecondLength));
    // With SecondLength 200 and d 191 the limit is 28, so a radius of 30 becomes 23 and the arc
    // ends short of the rim.
    if (r >= limit) r = int16_t(limit - 5);
    const int16_t ax = int16_t(Round(CentreX + TipX * f));
    const int16_t ay = int16_t(Round(CentreY + TipY * f));
    // On a small clock r can turn negative: SecondLength 30 and d 29 give limit 3 and r -2. Min
    // and Max still put the box edges in order.
    const int16_t boxLeft = Min(int16_t(ax - r), int16_t(ax + r));
    const int16_t boxRight = Max(int16_t(ax - r), int16_t(ax + r));
    const int16_t boxTop = Min(int16_t(ay - r), int16_t(ay + r));
    const int16_t boxBottom = Max(int16_t(ay - r), int16_t(ay + r));
    const double a2 = Angle - Pi / 20;
    // Arc takes these two points only as directions from the box's centre: outwards along the
    // hand, and towards a point on the radius 9 degrees behind it.
    const int16_t xs = int16_t(Round(CentreX + (SecondLength * f + r) * std::sin(Angle)));
    const int16_t ys = int16_t(Round(CentreY - (SecondLength * f + r) * std::cos(Angle)));
    const int16_t xe = int16_t(Round(CentreX + SecondLength * f * std::sin(a2)));
    const int16_t ye = int16_t(Round(CentreY - SecondLength * f * std::cos(a2)));
    Arc(dc, boxLeft, boxTop, boxRight, boxBottom, xs, ys, xe, ye);
  }
}
