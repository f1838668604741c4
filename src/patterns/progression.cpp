/*
 * Uses the screen itself as the pattern's memory: a block planted by one probe is read back by
 * later ones, in the same step and in those that follow. The constructor fixes the shape of the
 * probing window and the number of probes, and Step counts lit pixels in each window to choose the
 * block's size and colour.
 */
#include "patterns/progression.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

ProgressionClock::ProgressionClock(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  SetUpCycling(Random(4) + 4);
  ProbeHalfWidth = int16_t(Random(6));
  // The half sizes sum to 5: a half width of 2 leaves a half height of 3, a window of 5 by 7
  // pixels.
  ProbeHalfHeight = int16_t(5 - ProbeHalfWidth);
  Init(left, top, right, bottom);
  ProbeCount = int16_t(Radius / 12 + 5 + Random(5));
  Name = "PROGRESSION";
  const int k = Random(3000) + 1000;
  for (int i = 0; i < k; ++i) DriftStep();
}

void ProgressionClock::Step(HDC dc) {
  // Erased first, so the second hand never counts as lit.
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  const int m = Random(uint16_t((Radius - 20) / 2)) + 20;
  for (int probe = 1; probe <= ProbeCount; ++probe) {
    // Probes fall from m up to just short of the tip, so the middle of the face stays free.
    const int d = m + Random(uint16_t(SecondLength - m));
    const double t = double(d) / SecondLength;
    const int px = Round(CentreX + TipX * t);
    const int py = Round(CentreY + TipY * t);

    int n = 0;
    for (int u = -ProbeHalfWidth; u <= ProbeHalfWidth; ++u)
      for (int v = -ProbeHalfHeight; v <= ProbeHalfHeight; ++v) {
        const COLORREF c = GetPixel(dc, px + u, py + v);
        // Neither black nor off the screen (CLR_INVALID is negative), nor the pattern name.
        if (int32_t(c) > 0 && c != Clocks.PatternNameColour) ++n;
      }

    int hx, hy, colour;
    if (n == 1) {
      hx = Random(2) + 1;
      // With hx 1 the half height is 1 to 3, with hx 2 it is 0 to 2.
      hy = 4 - hx - Random(3);
      colour = 5;
    } else if (n == 2) {
      hx = Random(3);
      hy = 2 - hx;
      if (Random(10) > 4)
        colour = int((unsigned(Second) + unsigned(Minute)) % unsigned(Palette.CycleSpan - 1)) + 7;
      else
        colour = Palette.CycleColour;
    } else if (n == 5) {
      hx = Random(3);
      hy = Random(3);
      colour = Palette.CycleColour;
    } else {
      continue;
    }
    for (int x = px - hx; x <= px + hx; ++x)
      for (int y = py - hy; y <= py + hy; ++y) SetPixel(dc, x, y, PALETTEINDEX(WORD(colour)));
  }
}
