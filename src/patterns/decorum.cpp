/*
 * Repaints the hand line in two parts that meet at the fraction Reach. The constructor draws a
 * first Reach, and each Step lets it wander.
 */
#include "patterns/decorum.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

DecorumClock::DecorumClock(int16_t left, int16_t top, int16_t right, int16_t bottom) : Clock() {
  SetUpCycling(Random(4) + 1);
  Init(left, top, right, bottom);
  Name = "DECORUM";
  Reach = (Random(30) + 60) / 100.0;
  const uint16_t k = Random(5000);
  for (uint16_t i = 0; i < k; ++i) DriftStep();
}

void DecorumClock::Step(HDC dc) {
  // The rim of this step uses the Reach from before its change.
  const int px = CentreX + Round(TipX * Reach);
  const int py = CentreY + Round(TipY * Reach);
  // Times 0.99, 1 or 1.01: 0.845 may grow to 0.853, which is then set to 0.84.
  Reach = Reach * ((Random(3) + 99) / 100.0);
  if (Reach > 0.85) Reach = 0.84;

  // The whole line is coloured first, then its outer part is painted over.
  SelectPen(dc, 5);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, px, py);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
}
