/*
 * Keeps a table of dot positions, with a row for each cycling colour and a column for each strand,
 * and draws it along the hand at every step. Only the row of the current cycling colour moves
 * outward, while the rows in use are all redrawn. A dot that arrives is held at Tip until row 5,
 * strand 1 arrives too, which restarts the table.
 */
#include "patterns/spirals.h"

#include <cassert>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

SpiralsClock::SpiralsClock(int16_t left, int16_t top, int16_t right, int16_t bottom, bool variant) {
  Init(left, top, right, bottom);
  SpiralCount = int16_t(Random(8) + 6);
  // One cycling index per row in use.
  SetUpCycling(SpiralCount);
  BaseGrowth = int16_t(Random(35) + 5);
  GrowthStep = int16_t(Random(4) + 1);
  // This pair fills the whole table, up to the CycleLast of the palette set up above.
  ResetStrand(5, 1);
  if (variant) {
    Scatter = 30;
    Name = "SWIRL";
    ColourByStrand = true;
  } else {
    Name = "SPIRALS";
    Scatter = 0;
    ColourByStrand = false;
  }
  const int n = Random(3000) + 2000;
  for (int i = 0; i < n; ++i) DriftStep();
}

void SpiralsClock::ResetStrand(uint8_t row, uint8_t strand) {
  if (row != 5 || strand != 1) {
    // At Tip the ratio is 1, above the 0.995 limit in Step, so the dot is no longer drawn.
    At(row, strand) = Tip;
    return;
  }
  // The slowest entry of the first row has arrived: every row starts again.
  assert(Palette.CycleLast <= LastRow);
  for (int r = FirstRow; r <= Palette.CycleLast; ++r)
    for (int c = 1; c <= Strands; ++c) At(r, c) = r * 10;
  if (Scatter > 0) Scatter = 30;
}

void SpiralsClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  for (int s = 1; s <= SpiralCount; ++s) {
    const int16_t c = Palette.CycleColour;
    assert(c >= FirstRow && c <= LastRow);
    // Higher strands move faster: with GrowthStep 2 and BaseGrowth 10, strand 1 gains 12 and
    // strand 3 gains 16.
    At(c, s) = At(c, s) + GrowthStep * s + BaseGrowth;
    if (At(c, s) >= Tip) ResetStrand(uint8_t(c), uint8_t(s));
    for (int j = 0; j <= SpiralCount - 1; ++j) {
      const int r = j + 5;
      // One draw for every dot, also without scatter.
      const int32_t v = At(r, s) + Random(uint16_t(Scatter));
      const double t = v / 1600.0;
      if (t <= 0.995) {
        const int x = Round(CentreX + TipX * t);
        const int y = Round(CentreY + TipY * t);
        const int colour = ColourByStrand ? s + 4 : r;
        SetPixel(dc, x, y, PALETTEINDEX(WORD(colour)));
      }
    }
  }
  // Without a restart the scatter climbs from 30 to 501 and stays there.
  if (Scatter > 0 && Scatter < 500) Scatter = int16_t(Scatter + 3);
}
