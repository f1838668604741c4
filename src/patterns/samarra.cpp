/*
 * Draws several coloured bands along the erased hand line at each step. Each band's inner end and
 * width take a small random walk from their starting values, so successive steps join into slowly
 * wavering rings. The limits in Step are applied in order, inner end first, because the width
 * depends on it.
 */
#include "patterns/samarra.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

SamarraClock::SamarraClock(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  SetUpCycling(Random(3) + 3);
  Init(left, top, right, bottom);
  Name = "SAMARRA";
  BandCount = uint8_t(Palette.CycleSpan + 1);
  for (int i = 1; i <= BandCount; ++i) {
    double& inner = BandInner[i - 1];
    // Band 1 starts at 0.10 to 0.89 of the hand, band 2 at 0.20 to 0.89.
    inner = (Random(uint16_t(90 - 10 * i)) + 10 * i) / 100.0;
    int w = Round((1 - inner) * (Random(50) + 50));
    if (w < 20)
      w = 20;
    else
      w = Random(uint16_t(w - 20)) + 20;
    BandWidth[i - 1] = w / 100.0;
  }
  const int k = Random(5000);
  for (int i = 0; i < k; ++i) DriftStep();
}

void SamarraClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  for (int i = 1; i <= BandCount; ++i) {
    double& inner = BandInner[i - 1];
    double& width = BandWidth[i - 1];
    // The factor is 0.995, 1 or 1.005.
    inner = inner * ((Random(3) + 199) / 200.0);
    if (inner > 0.85) inner = 0.84;
    width = width * ((Random(3) + 199) / 200.0);
    if (width < 0.1) width = 0.1;
    // The inner end is at most 0.85 here, so the width is never cut below 0.12.
    if (inner + width > 0.97) width = 0.97 - inner;
    MoveTo(dc, Round(CentreX + TipX * inner), Round(CentreY + TipY * inner));
    const double outer = width + inner;
    const int qx = Round(CentreX + TipX * outer);
    const int qy = Round(CentreY + TipY * outer);
    SelectPen(dc, i + 4);
    LineTo(dc, qx, qy);
  }
}
