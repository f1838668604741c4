/*
 * Turns the tip's coordinates into two fractions of the hand's length and draws the segment
 * between them. TermValue supplies each fraction from a ratio whose denominator carries a drifting
 * bias, so the figure changes slowly from one turn of the hand to the next. Step moves one bias at
 * a time, with MovingX saying which, and then places the ends either along the hand or by angle
 * and radius.
 */
#include "patterns/sohcahtoa.h"

#include <cmath>
#include <numbers>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

namespace {
constexpr double Pi = std::numbers::pi;
}

SohcahtoaClock::SohcahtoaClock(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Init(left, top, right, bottom);
  const int n = Random(5) + 1;
  SetUpCycling(n);
  // Fewer than three colours never draw the polar form.
  Polar = n > 2 && Random(10) > 3;
  const int r1 = Random(500);
  const int r2 = Random(500);
  BiasX = int16_t(r2 - r1);
  BiasStepX = 1;
  const int r3 = Random(100);
  const int r4 = Random(100);
  BiasY = int16_t(r4 - r3);
  BiasStepY = -1;
  MovingX = true;
  TermModes[1] = uint8_t(Random(3) + 1);
  TermModes[2] = uint8_t(Random(3) + 1);
  const int r5 = Random(3);
  const int r6 = Random(3);
  // Gives 10 to 14, or 6 to 8 after the cut below.
  BiasDivisor = int16_t(12 + r6 - r5);
  // The arc tangent flattens quickly, so its ratios get larger biases.
  if (TermModes[1] == 3 || TermModes[2] == 3) BiasDivisor = int16_t(Trunc(BiasDivisor * 0.6));
  Name = "SOHCAHTOA";
}

double SohcahtoaClock::TermValue(double numerator, double denominator, int term) const {
  const uint8_t m = TermModes[term];
  double v;
  if (denominator == 0) {
    v = m == 2 ? 1.0 : 0.0;
  } else {
    const double q = numerator / denominator;
    if (m == 1)
      v = std::sin(q);
    else if (m == 2)
      v = std::cos(q);
    else
      v = std::atan(q) / Pi * 2;
  }
  // The three forms all lie within -1 to 1, so the result is 0 to 1 and the segment stays within
  // the hand's length.
  return std::fabs(v);
}

void SohcahtoaClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);

  if (Random(100) > 95) MovingX = !MovingX;

  // One bias moves a step; a turn or a hand-over shows from the next step.
  if (MovingX) {
    // The biases start within 499 of 0 and move by 1, so the equality test cannot miss the limit.
    // The step is reversed before it is added: 3000 goes to 2999.
    if (BiasX == 3000 || BiasX == -3000) {
      BiasStepX = int16_t(-BiasStepX);
      MovingX = false;
    }
    BiasX = int16_t(BiasX + BiasStepX);
    if (BiasX == 0 && Random(10) > 5) MovingX = false;
  } else {
    if (BiasY == 3000 || BiasY == -3000) {
      BiasStepY = int16_t(-BiasStepY);
      MovingX = true;
    }
    BiasY = int16_t(BiasY + BiasStepY);
    if (BiasY == 0 && Random(10) > 5) MovingX = true;
  }

  // A BiasX of 300 with a divisor of 12 adds 25 to TipY.
  const double fx = TermValue(TipX, TipY + double(BiasX) / BiasDivisor, 1);
  const double fy = TermValue(TipY, TipX + double(BiasY) / BiasDivisor, 2);

  int x1, y1, x2, y2;
  if (!Polar) {
    x1 = Round(TipX * fx);
    y1 = Round(TipY * fx);
    x2 = Round(TipX * fy);
    y2 = Round(TipY * fy);
  } else {
    const double theta = Angle - 0.01;
    const double r1 = SecondLength * fx;
    const double r2 = SecondLength * fy;
    x1 = Round(r1 * std::sin(theta));
    // The angle runs clockwise from twelve and screen y grows downward, hence the minus sign.
    y1 = -Round(r1 * std::cos(theta));
    x2 = Round(r2 * std::sin(theta));
    y2 = -Round(r2 * std::cos(theta));
  }

  int colour;
  // Here the colour tells which end lies further out: fx 0.3 and fy 0.8 give entry 5, the reverse
  // 6.
  if (Palette.CycleSpan == 1)
    colour = fx < fy ? 5 : 6;
  else
    colour = Palette.CycleColour;
  SelectPen(dc, colour);
  MoveTo(dc, CentreX + x1, CentreY + y1);
  LineTo(dc, CentreX + x2, CentreY + y2);
}
