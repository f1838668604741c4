/*
 * Draws a short radial segment on each step, its ends set by two randomly chosen functions of the
 * hand's angle. The constructor picks functions and phases and samples each curve for its largest
 * value; Step divides by that value and moves the phases on. CurveFunction and Reflect therefore
 * must not change later without measuring Peak again.
 */
#include "patterns/curves.h"

#include <cmath>
#include <numbers>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

namespace {

constexpr double Pi = std::numbers::pi;

double CurveFunctionValue(uint8_t function, double x) {
  switch (function) {
    case 1: return x;
    case 2: return x * x;
    case 3: return x * x * x;
    case 4: return x * x * x * x;
    case 5: return std::sqrt(x);
    case 6: return std::sin(x);
    case 7: return std::cos(x);
    case 8: return std::atan(x);
    case 9: return std::exp(x);
    case 10: return std::exp(std::sin(x));
    case 11: return std::exp(std::cos(x));
    default: return std::exp(std::atan(x));
  }
}

}  // namespace

CurvesClock::CurvesClock(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Init(left, top, right, bottom);
  const int c = Random(3) + 2;
  SetUpCycling(c);
  CurveFunction[1] = uint8_t(Random(12) + 1);
  CurveFunction[2] = uint8_t(Random(12) + 1);
  // Phase 1 sets off forwards and phase 2 backwards, at separately drawn speeds.
  if (Random(10) > 3)
    PhaseStep[1] = (Random(8) + 3) * 0.001;
  else
    PhaseStep[1] = 0.0005;
  if (Random(10) > 0)
    PhaseStep[2] = (Random(6) + 1) * (-0.001);
  else
    PhaseStep[2] = -0.0005;
  Phase[1] = Random(100) * Pi / 100;
  Phase[2] = Random(100) * Pi / 100;
  Invert[1] = Random(10) > 5;
  Invert[2] = Random(10) > 7;
  Reflect[1] = true;
  Reflect[2] = true;
  Peak[1] = 0;
  Peak[2] = 0;
  // One full turn of samples: folded and wrapped, every curve repeats each turn.
  const double h = 2 * Pi / 10000;
  for (int k = 1; k <= 10000; ++k)
    for (uint8_t j = 1; j <= 2; ++j) {
      // The peak outlives the phase it was measured with: folded, a full turn covers 0..pi
      // whatever the phase.
      const double v = CurveValue(j, k * h);
      if (v > Peak[j]) Peak[j] = v;
    }
  Name = "CURVES";
}

// One wrap is enough: t up to 2 pi plus a phase below pi stays under 3 pi. The fold then gives
// 0..pi, so the square root gets no negative value; the outer fabs is for functions such as the
// cosine, negative beyond pi/2.
double CurvesClock::CurveValue(uint8_t j, double t) const {
  double x = t + Phase[j];
  if (x > 2 * Pi) x = x - 2 * Pi;
  if (Reflect[j]) x = std::fabs(Pi - x);
  return std::fabs(CurveFunctionValue(CurveFunction[j], x));
}

void CurvesClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);

  double u1 = CurveValue(1, PrevAngle) / Peak[1];
  double u2 = CurveValue(2, PrevAngle) / Peak[2];
  if (Invert[1]) u1 = 1 - u1;
  if (Invert[2]) u2 = 1 - u2;
  // Keeps both ends off the centre and the tip, even where a value slightly exceeds the sampled
  // peak.
  if (u1 > 0.995) u1 = 0.995;
  if (u2 > 0.99) u2 = 0.99;
  if (u1 < 0.01) u1 = 0.01;
  if (u2 < 0.02) u2 = 0.02;

  // Each phase bounces inside (0, pi).
  for (int j = 1; j <= 2; ++j) {
    // The step is turned round before it is taken: phase 0 with step -0.001 goes to 0.001.
    const double x = Phase[j] + PhaseStep[j];
    if (x >= Pi || x <= 0) PhaseStep[j] = -PhaseStep[j];
    Phase[j] = Phase[j] + PhaseStep[j];
  }

  const double a = Angle - 0.02;
  const double r1 = SecondLength * u1;
  // Angles run clockwise from the top and y grows downwards, so angle 0 gives (0, -r).
  const int ax = Round(r1 * std::sin(a));
  const int ay = -Round(r1 * std::cos(a));
  const double r2 = SecondLength * u2;
  const int bx = Round(r2 * std::sin(a));
  const int by = -Round(r2 * std::cos(a));

  int colour;
  // With a span of 1 the colour shows which curve lies nearer the centre: 5 for curve 1, otherwise
  // 6.
  if (Palette.CycleSpan != 1)
    colour = Palette.CycleColour;
  else
    colour = u1 < u2 ? 5 : 6;
  SelectPen(dc, colour);
  MoveTo(dc, CentreX + ax, CentreY + ay);
  LineTo(dc, CentreX + bx, CentreY + by);
}
