/*
 * Erases the old hand line, then lays one or more strokes along it, working from the centre
 * outward. Each stroke begins at or beyond the end of the one before, and the pen's current
 * position links them. The colour comes from where a stroke starts on the screen, not from the
 * time, so neighbouring steps build up bands.
 */
#include "patterns/strokes.h"

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

StrokesClock::StrokesClock(int16_t left, int16_t top, int16_t right, int16_t bottom) : Clock() {
  SetUpCycling(5);
  Init(left, top, right, bottom);
  Name = "STROKES";
  MaxStrokes = int16_t(Random(4) + 1);
  StrokeColouring = uint8_t(Random(3));
  // A random start in the drift, so the five colours have already parted.
  const uint16_t n = Random(5000);
  for (uint16_t i = 0; i < n; ++i) DriftStep();
}

void StrokesClock::Step(HDC dc) {
  const int16_t length = SecondLength;
  auto pointAt = [&](int16_t d, int& x, int& y) {
    const double fraction = double(d) / length;
    x = Round(CentreX + TipX * fraction);
    y = Round(CentreY + TipY * fraction);
  };

  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);
  MoveTo(dc, CentreX, CentreY);

  int16_t d = int16_t(Random(uint16_t(length)));
  const uint16_t count = Random(uint16_t(MaxStrokes)) + 1;
  const int bands = Palette.CycleSpan + 1;
  for (uint16_t i = 0; i < count; ++i) {
    int px, py;
    pointAt(d, px, py);
    SelectPen(dc, Palette.BackColour);
    // Drawn in the background colour, this also brings the current position to the stroke's start.
    LineTo(dc, px, py);

    // With length 100 and d 40, e is 40 to 99; it stays below length, so the range passed to
    // Random is never 0.
    const int16_t e = int16_t(d + Random(uint16_t(length - d)));
    int qx, qy;
    pointAt(e, qx, qy);

    // Division and remainder truncate, so bands left of or above 0 keep their sign.
    const int16_t column = int16_t(px / 20), row = int16_t(py / 20);
    int colour;
    switch (StrokeColouring) {
      case 0: colour = column % bands + 5; break;
      case 1: colour = row % bands + 5; break;
      // Column 6 and row 3 share bit 2, which gives entry 7 with five bands.
      default: colour = int16_t(column & row) % bands + 5; break;
    }
    SelectPen(dc, colour);
    LineTo(dc, qx, qy);
    if (Random(10) > 6) {
      // Three times in ten, a line back and another out, a pixel aside, thicken the stroke.
      LineTo(dc, px + 1, py - 1);
      LineTo(dc, qx - 1, qy + 1);
    }
    d = int16_t(e + Random(uint16_t(length - e)));
  }
}
