#include "patterns/fluctuation.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

FluctuationClock::FluctuationClock(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Init(left, top, right, bottom);
  SetUpCycling(Random(8) + 2);
  // Drift well away from the freshly set-up colours before anything is drawn.
  const int16_t count = int16_t(Random(9000) + Palette.CycleSpan * 500);
  for (int i = 0; i <= count; ++i) DriftStep();
  LineColour = 31;
  DotLimit = int16_t(Random(21) + 10);
  MinDistance = int16_t(Random(uint16_t(SecondLength / 4)) + 10);
  Period = PeriodChoices[Random(7)];
  // A colour rule is drawn and then overridden: the draw still moves the generator.
  Random(6);
  ColourMode = 4;
  Name = "FLUCTUATION";
}

void FluctuationClock::Step(HDC dc) {
  SelectPen(dc, LineColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  if (Period >= 1 && (Second / Period) % 2 == 0) return;

  const int16_t count = int16_t(Random(uint16_t(DotLimit)));
  for (int k = 1; k <= count; ++k) {
    const int16_t d = int16_t(MinDistance + Random(uint16_t(SecondLength - MinDistance)));
    const double f = double(d) / SecondLength;
    const int16_t x = int16_t(Round(CentreX + TipX * f));
    const int16_t y = int16_t(Round(CentreY + TipY * f));
    const int16_t c = int16_t(int16_t(x & y) / 20 % (Palette.CycleSpan + 1) + 5);
    int16_t sx = 0, sy = 0;
    // Dots in the outer twentieth stay single pixels.
    if (f < 0.95 && Random(10) > 6) {
      sx = int16_t(Random(3));
      sy = int16_t(Random(3));
    }
    for (int px = x - sx; px <= x + sx; ++px)
      for (int py = y - sy; py <= y + sy; ++py) SetPixel(dc, px, py, PALETTEINDEX(WORD(c)));
  }
}
