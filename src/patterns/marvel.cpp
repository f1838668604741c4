/*
 * Erases the hand line and redraws it as a chain of coloured segments from a start distance
 * outwards. The constructor fixes the segments' number and length, which Step only reads.
 */
#include "patterns/marvel.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

MarvelClock::MarvelClock(int16_t left, int16_t top, int16_t right, int16_t bottom,
                         bool variant) {
  SegmentCount = Random(2) + 3;
  SetUpCycling(SegmentCount);
  RandomStart = variant;
  Init(left, top, right, bottom);
  // Whole division: 200 in 3 segments gives 66 each.
  SegmentLength = SecondLength / SegmentCount;
  const int k = Random(2000);
  for (int i = 0; i < k; ++i) DriftStep();
  Name = variant ? "MARVEL" : "DARVEL";
}

void MarvelClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  // The erasing line left the pen position at the tip; the chain has to start from the centre.
  MoveTo(dc, CentreX, CentreY);
  int32_t s = RandomStart ? Random(uint16_t(SecondLength / SegmentCount)) : SegmentLength / 4;
  for (int32_t i = 1; i <= SegmentCount; ++i) {
    // Blanks the stretch before the first segment; for later ones it is already there.
    SelectPen(dc, Palette.BackColour);
    LineTo(dc, Round(CentreX + TipX * (double(s) / SecondLength)),
           Round(CentreY + TipY * (double(s) / SecondLength)));
    int32_t e = s + SegmentLength;
    // Length 66 from a start of 16 gives 16 to 82, 82 to 148 and 148 to 214, the last cut to 200.
    if (e > SecondLength) e = SecondLength;
    // With a CycleSpan of 3, segments 1 to 4 take indexes 6, 7, 8 and 5.
    SelectPen(dc, (i % (Palette.CycleSpan + 1)) + 5);
    LineTo(dc, Round(CentreX + TipX * (double(e) / SecondLength)),
           Round(CentreY + TipY * (double(e) / SecondLength)));
    s = e;
  }
}
