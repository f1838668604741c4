/*
 * Redraws the old second-hand line in the current cycling colour instead of the background's, and
 * adds no fields, so the palette alone varies the picture from step to step.
 */
#include "patterns/silk.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"

SilkClock::SilkClock(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t variant) {
  Init(left, top, right, bottom);
  int n;
  if (variant == 0) {
    Name = "SILK";
    n = Random(3) + 2;
  } else {
    Name = "SATIN";
    n = variant;
  }
  SetUpCycling(n);
}

void SilkClock::Step(HDC dc) {
  SelectPen(dc, Palette.CycleColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
}
