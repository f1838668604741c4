/*
 * Joins a point on the second hand to fixed anchors spaced evenly on a circle about the centre.
 * The constructor places the anchors after Init, since they need the centre and the hand's length.
 * Step then draws either one line, moving on to the next anchor each time, or a line to every
 * anchor, each in its own palette entry.
 */
#include "patterns/threads.h"

#include <cmath>
#include <numbers>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

ThreadsClock::ThreadsClock(int16_t left, int16_t top, int16_t right, int16_t bottom, bool variant)
    : Clock() {
  AnchorCount = int16_t(Random(8) + 4);
  if (variant && AnchorCount > 8) AnchorCount = 8;
  // A palette display gets the full set of anchors, in either variant.
  if (Palette.ColourDepth < 16) AnchorCount = 12;

  int n = AnchorCount;
  // Twice in ten there are more colours than anchors: 6 anchors then get 6 to 11.
  if (Random(10) > 7) n = AnchorCount + Random(uint16_t(AnchorCount));
  SetUpCycling(n);

  Init(left, top, right, bottom);

  // The circle's radius is 0.3 to 0.7 of the hand's length.
  const double r = double((Random(5) + 3) * SecondLength) / 10.0;
  for (int i = 1; i <= AnchorCount; ++i) {
    // Anchor 1 is at twelve and the rest follow clockwise: of 8 anchors, number 3 is at a quarter
    // turn, to the right.
    const double a = double(i - 1) / AnchorCount * 2.0 * std::numbers::pi;
    Anchor(i).x = int16_t(Round(CentreX + std::sin(a) * r));
    Anchor(i).y = int16_t(Round(CentreY - std::cos(a) * r));
  }
  NextAnchor = 1;
  AllAnchors = variant;
  if (!variant) {
    StartRatio = double(Random(3) + 8) / 10.0;
    Name = "THREADS";
  } else {
    Name = "SWEEP";
    StartRatio = 1.0;
  }

  // Six anchors give a threshold of 3 to 5; with 4, the draws 5 to 9 let a line drift the colours,
  // half of them on average.
  DriftThreshold = int16_t((AnchorCount + Random(uint16_t(AnchorCount))) / 2);
  // Below 16 bits SWEEP's lines never nudge the drift.
  if (Palette.ColourDepth < 16) DriftThreshold = 32767;

  const int k = Random(4000) + 1000;
  for (int i = 0; i < k; ++i) DriftStep();
}

void ThreadsClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);

  // The whole sum is rounded, not the product alone.
  const int16_t px = int16_t(Round(CentreX + TipX * StartRatio));
  const int16_t py = int16_t(Round(CentreY + TipY * StartRatio));

  if (!AllAnchors) {
    SelectPen(dc, Palette.CycleColour);
    MoveTo(dc, px, py);
    LineTo(dc, Anchor(NextAnchor).x, Anchor(NextAnchor).y);
    NextAnchor = int16_t(NextAnchor + 1);
    if (NextAnchor > AnchorCount) NextAnchor = 1;
  } else {
    for (int i = 1; i <= AnchorCount; ++i) {
      SelectPen(dc, i + 4);
      MoveTo(dc, px, py);
      LineTo(dc, Anchor(i).x, Anchor(i).y);
      // Drawn for every line, whether or not the threshold lets it drift.
      const uint16_t r = Random(10);
      if (DriftThreshold < r) DriftStep();
    }
  }
}
