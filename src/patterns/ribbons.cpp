/*
 * Carries a figure round the face on a point of the second hand, pulled in from the tip by
 * CentreRatio. The constructor draws the figure's size first, because its reach e decides that
 * ratio, and passes the colour count to SetUpCycling afterwards. Step erases the old hand line and
 * draws an ellipse, a box or a set of ribbons about the point. The ribbons alone keep positions
 * between steps, each being joined from its last place to its new one.
 */
#include "patterns/ribbons.h"

#include <cassert>
#include <cmath>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

RibbonsClock::RibbonsClock(int16_t left, int16_t top, int16_t right, int16_t bottom,
                           uint8_t variant)
    : Clock() {
  Init(left, top, right, bottom);
  Kind = variant;
  assert(Kind <= 2);

  // Larger faces get larger figures.
  const uint16_t m = SecondLength * 0.3 >= 79 ? 70 : 49;
  int c = 0;
  int e = 0;
  switch (Kind) {
    case 1:
      c = 1;
      // Four times in ten the count becomes 8, 12 or 16; otherwise it stays 1.
      if (Random(10) > 5) c = (Random(3) + 2) * 4;
      // A half side is 9 to 78 when m is 70, and 9 to 57 when it is 49.
      BoxHalfHeight = int16_t(Random(m) + 9);
      BoxHalfWidth = int16_t(Random(m) + 9);
      // The half diagonal plus a margin: half sides of 30 and 40 give 50 + 5 = 55.
      e = Trunc(std::sqrt(double(BoxHalfWidth * BoxHalfWidth + BoxHalfHeight * BoxHalfHeight))) + 5;
      Name = "TUBE";
      break;
    case 0:
      c = Random(10) + 4;
      BoxHalfHeight = int16_t(Random(m) + 9);
      BoxHalfWidth = int16_t(Random(m) + 9);
      e = Trunc(std::sqrt(double(BoxHalfWidth * BoxHalfWidth + BoxHalfHeight * BoxHalfHeight))) + 5;
      Name = "LOCI";
      break;
    case 2: {
      c = Random(3) + 3;
      const int a = Random(2);
      const int b = Random(3) + 2;
      // Ranges from 3 * 2 + 1 = 7 to 5 * 4 + 1 + 1 = 22, well within the 52 table entries.
      RibbonCount = int16_t(c * b + 1 + a);
      int mx = 0, my = 0;
      for (int i = 1; i <= RibbonCount; ++i) {
        // The largest offsets are taken before the sign is chosen.
        RibbonXAt(i) = int16_t(Random(m) + 9);
        if (RibbonXAt(i) > mx) mx = RibbonXAt(i);
        if (Random(10) < 5) RibbonXAt(i) = int16_t(-RibbonXAt(i));
        RibbonYAt(i) = int16_t(Random(m) + 9);
        if (RibbonYAt(i) > my) my = RibbonYAt(i);
        if (Random(10) < 5) RibbonYAt(i) = int16_t(-RibbonYAt(i));
        LastXAt(i) = NoRibbon;
      }
      // The two maxima may come from different ribbons, so e covers the reach of each one.
      e = Trunc(std::sqrt(double(mx * mx + my * my))) + 15;
      Name = "RIBBONS";
      break;
    }
    default:
      break;
  }
  // Keeps the whole figure inside the circle of the second-hand tip.
  CentreRatio = double(SecondLength - e) / SecondLength;
  SetUpCycling(c);

  const int k = Random(3500) + 500;
  for (int i = 0; i < k; ++i) DriftStep();
}

void RibbonsClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);

  // Only the product is rounded, before the centre is added.
  const int16_t px = int16_t(CentreX + Round(TipX * CentreRatio));
  const int16_t py = int16_t(CentreY + Round(TipY * CentreRatio));
  const int16_t left = int16_t(px - BoxHalfWidth);
  const int16_t top = int16_t(py - BoxHalfHeight);
  const int16_t right = int16_t(px + BoxHalfWidth);
  const int16_t bottom = int16_t(py + BoxHalfHeight);

  switch (Kind) {
    case 1: {
      // The outline only; the frame's brush goes back afterwards.
      const HGDIOBJ kept = SelectObject(dc, GetStockObject(NULL_BRUSH));
      SelectPen(dc, Palette.CycleColour);
      Ellipse(dc, left, top, right, bottom);
      SelectObject(dc, kept);
      break;
    }
    case 0:
      // Each side leaves out its end point, so every corner is drawn once.
      MoveTo(dc, left, top);
      SelectPen(dc, 5);
      LineTo(dc, left, bottom);
      SelectPen(dc, 6);
      LineTo(dc, right, bottom);
      SelectPen(dc, 7);
      LineTo(dc, right, top);
      SelectPen(dc, 8);
      LineTo(dc, left, top);
      DriftStep();
      DriftStep();
      break;
    case 2:
      for (int i = 1; i <= RibbonCount; ++i) {
        const int16_t x = int16_t(RibbonXAt(i) + px);
        const int16_t y = int16_t(RibbonYAt(i) + py);
        if (LastXAt(i) != NoRibbon) {
          // Ribbons take the cycling entries in turn: with a CycleSpan of 3, ribbons 1 to 4 get 6,
          // 7, 8 and 5.
          SelectPen(dc, (i % (Palette.CycleSpan + 1)) + 5);
          // Eleven parallel lines, each a pixel further right and down, give the ribbon its width.
          for (int d = 0; d <= 10; ++d) {
            MoveTo(dc, LastXAt(i) + d, LastYAt(i) + d);
            LineTo(dc, x + d, y + d);
          }
        }
        // Stored even when nothing was drawn, so the first step only records where each ribbon
        // starts.
        LastXAt(i) = x;
        LastYAt(i) = y;
      }
      break;
    default:
      break;
  }
}
