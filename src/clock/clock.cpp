/*
 * Draws an analogue clock and drives the pattern that grows with its second hand. Init picks a
 * random centre and fits the radius and hands to the screen; it must run before anything is drawn,
 * since it creates the hour and minute hands. Update then reads the time and walks the second hand
 * through every position since the last call, running Step whenever the tip reaches another pixel.
 * The other two hands are repainted over the result when the tenths digit changes.
 */
#include "clock/clock.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/systime.h"

ClockState Clocks;

namespace {
constexpr double Pi = std::numbers::pi;
// A full turn of the second hand: 3000 positions a second, 30 a hundredth.
constexpr int32_t PositionsPerMinute = 180000;

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}
}  // namespace

// Gives the direction, roughly across the hand, in which its parallel lines are set apart. Bounds
// are inclusive: 22 degrees still gives (1, 0), 23 gives (1, 1). Above 361 the result is (1, 0),
// as for an upright hand.
void HandSpread(int d, int16_t& sx, int16_t& sy) {
  // Sector bounds as the hands have always used them, not multiples of 22.5.
  struct Sector {
    int last;
    int16_t sx, sy;
  };
  static constexpr Sector sectors[] = {{22, 1, 0},   {67, 1, 1},   {112, 0, 1},
                                       {158, -1, 1}, {202, 1, 0},  {248, 1, 1},
                                       {292, 0, 1},  {338, -1, 1}, {361, 1, 0}};
  for (const Sector& s : sectors) {
    if (d <= s.last) {
      sx = s.sx;
      sy = s.sy;
      return;
    }
  }
  sx = 1;
  sy = 0;
}

ClockHand::ClockHand(int16_t halfWidth, int16_t length, int16_t centreX, int16_t centreY)
    : HalfWidth(halfWidth), Length(length), CentreX(centreX), CentreY(centreY) {}

void ClockHand::Draw(HDC dc, int16_t tipX, int16_t tipY, double angle) {
  int16_t sx, sy;
  const bool moved = tipX != LastTipX || tipY != LastTipY;
  // The angle may enter another sector while the tip stays on its pixel. Keeping the old spread
  // repaints exactly the lines already there, so none are left behind unerased.
  if (!moved) {
    sx = LastSpreadX;
    sy = LastSpreadY;
  } else {
    HandSpread(Round(angle * 360 / 2 / Pi), sx, sy);
  }
  if (LastTipX != NoTip && moved) {
    for (int k = -HalfWidth; k <= HalfWidth; ++k)
      for (int j = 0; j <= 1; ++j) {
        SelectPen(dc, Palette.BackColour);
        Line(dc, CentreX + k * LastSpreadX, CentreY + k * LastSpreadY + j, CentreX + LastTipX,
             CentreY + LastTipY + j);
      }
  }
  // All lines meet at the tip, so the low side, drawn last, ends on top there.
  for (int k = HalfWidth; k >= -HalfWidth; --k)
    for (int j = 0; j <= 1; ++j) {
      SelectPen(dc, k < 0 ? Palette.HandColourLow : Palette.HandColourHigh);
      Line(dc, CentreX + k * sx, CentreY + k * sy + j, CentreX + tipX, CentreY + tipY + j);
    }
  LastTipX = tipX;
  LastTipY = tipY;
  LastSpreadX = sx;
  LastSpreadY = sy;
}

void Clock::ReadTime() {
  TimeOfDay now;
  GetTime(now);
  Hour = now.hour;
  Minute = now.minute;
  Second = now.second;
  Hundredths = now.hundredths;
}

void Clock::Init(int16_t left, int16_t top, int16_t right, int16_t bottom) {
  // Left stays in the rectangle every pattern passes on whole; the clock area starts at Right - Bottom.
  (void)left;
  TipX = NoTip;
  TipY = NoTip;
  SweepPos = NoSweep;
  ReadTime();
  PrevSecond = int16_t(Second);
  PrevHundredths = int16_t(Hundredths);
  PrevMinute = int16_t(Minute);
  PrevTenths = int16_t(Hundredths / 10);
  MinutesElapsed = 0;
  OffsetY = int16_t(Random(70) - 35);
  OffsetX = int16_t(Random(70) - 35);
  const int16_t clockLeft = int16_t(right - bottom);
  Margin = int16_t(Random(10));
  CentreX = int16_t(OffsetX + clockLeft + (right - clockLeft) / 2);
  CentreY = int16_t(OffsetY + top + (bottom - top) / 2);

  // Each test can only shrink the radius. On 1920 x 1080 with OffsetX 0, OffsetY 20 and Margin 5,
  // CentreY is 560 and Radius starts at 555; the bottom edge cuts it to 515 and the other tests
  // pass. The hands become 506, 481 and 405 long.
  Radius = int16_t(CentreY - Margin);
  if (CentreY + Margin + Radius >= bottom) Radius = int16_t(bottom - CentreY - Margin);
  if (CentreX + Margin + Radius >= right) Radius = int16_t(right - CentreX - Margin);
  if (CentreX - Margin - Radius < clockLeft) Radius = int16_t(CentreX - Margin - clockLeft);
  if (CentreY - Margin - Radius < top) Radius = int16_t(CentreY - Margin - top);

  SecondLength = int16_t(Radius - 9);
  MinuteLength = int16_t(Round(SecondLength * 0.95));
  HourLength = int16_t(Round(SecondLength * 0.8));
  HourHand = std::make_unique<ClockHand>(5, HourLength, CentreX, CentreY);
  MinuteHand = std::make_unique<ClockHand>(4, MinuteLength, CentreX, CentreY);
}

void Clock::DrawFace(HDC dc) {
  SelectPen(dc, Palette.TextColour);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  // Ellipse also fills with the black brush, so the rings go from the outside in, and ticks and
  // credits must follow them.
  for (int i = 0; i <= 7; ++i) {
    SelectPen(dc, i < 3 ? Palette.TextColour : Palette.HandColourHigh);
    for (int j = -1; j <= 1; ++j)
      Ellipse(dc, CentreX - Radius + i + j, CentreY - Radius + i, CentreX + Radius - i - j + 1,
              CentreY + Radius - i);
  }
  DrawTicks(dc);
  DrawCredits(dc);
}

void Clock::DrawTicks(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  for (int d = -1; d <= 1; ++d) {
    Line(dc, CentreX + Radius - 7, CentreY + d, CentreX + Radius - 1, CentreY + d);
    Line(dc, CentreX - Radius + 1, CentreY + d, CentreX - Radius + 7, CentreY + d);
    Line(dc, CentreX + d, CentreY + Radius - 7, CentreX + d, CentreY + Radius - 1);
    Line(dc, CentreX + d, CentreY - Radius + 1, CentreX + d, CentreY - Radius + 7);
  }
}

namespace {
void Text(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.c_str(), int(text.size()));
}
}  // namespace

void Clock::DrawCredits(HDC dc) {
  if (Radius <= 70) return;
  SetBkColor(dc, PALETTEINDEX(WORD(Palette.BackColour)));
  SetBkMode(dc, TRANSPARENT);
  // SavedFont holds the caller's font until the second SelectObject swaps it back. The width w has
  // to be measured before that, while the small font is selected.
  Pens.SavedFont = SelectObject(dc, Pens.SmallFont);
  SetTextColor(dc, Clocks.PatternNameColour);
  for (int n = 1; n <= 7; ++n) Text(dc, CentreX - 125, CentreY - 144 + 36 * n, Name);
  SetTextColor(dc, PALETTEINDEX(WORD(Palette.HandColourHigh)));
  Text(dc, CentreX + 2, CentreY - 53, "Tempora");
  SetTextColor(dc, PALETTEINDEX(WORD(Palette.TextColour)));
  Text(dc, CentreX, CentreY - 55, "Tempora");
  const int w = LOWORD(GetTextExtent(dc, "Tempora", 7));
  Text(dc, CentreX, CentreY - 8, " Kestrel");
  Text(dc, CentreX, CentreY + 12, "  Software");
  Pens.SavedFont = SelectObject(dc, Pens.SavedFont);
  // The copyright and contact lines end where the product name ends.
  for (auto [line, dy] : {std::pair{"Copyright 2026", 40}, std::pair{"the Tempora authors", 54}}) {
    const int width = LOWORD(GetTextExtent(dc, line, int(std::char_traits<char>::length(line))));
    Text(dc, CentreX + w - width, CentreY + dy, line);
  }
}

// Calls within the same hundredth draw nothing. MinutesElapsed counts changes of the minute seen
// here, so a jump over several minutes adds one.
void Clock::Update(HDC dc) {
  ReadTime();
  if (Minute != uint16_t(PrevMinute)) {
    ++MinutesElapsed;
    PrevMinute = int16_t(Minute);
  }
  if (Second == uint16_t(PrevSecond) && Hundredths == uint16_t(PrevHundredths)) return;
  PrevSecond = int16_t(Second);
  PrevHundredths = int16_t(Hundredths);
  DriftStep();

  const int32_t t = (int32_t(Second) * 100 + Hundredths) * 30;
  if (SweepPos == NoSweep) SweepPos = t;
  // The minute wrapped: from 59.99 s (179970) to 0 the start becomes -30, and the loop covers -30
  // to 0. A time set back within the minute is swept forward the same way.
  if (SweepPos > t) SweepPos -= PositionsPerMinute;
  for (int32_t i = SweepPos; i <= t; ++i) {
    Angle = (2.0 * i) * Pi / 180000.0;
    const int16_t x = int16_t(Round(SecondLength * std::sin(Angle)));
    const int16_t y = int16_t(Round(-SecondLength * std::cos(Angle)));
    if (x != TipX || y != TipY) {
      Palette.CycleColour =
          Palette.CycleColour < Palette.CycleLast ? int16_t(Palette.CycleColour + 1) : int16_t(5);
      // Step runs while TipX, TipY and PrevAngle still describe the previous position, but Angle
      // and CycleColour are already new. The first position has no predecessor and gets no Step.
      if (TipX != NoTip) {
        ++StepCount;
        Step(dc);
      }
      DrawSecondHand(dc, x, y);
      TipX = x;
      TipY = y;
      PrevAngle = Angle;
    }
  }
  SweepPos = t;

  const int16_t tenths = int16_t(Hundredths / 10);
  if (tenths != PrevTenths) {
    DrawMinuteHand(dc);
    DrawHourHand(dc);
    PrevTenths = tenths;
  }
}

void Clock::DrawSecondHand(HDC dc, int16_t x, int16_t y) {
  SelectPen(dc, Palette.TextColour);
  Line(dc, CentreX, CentreY, CentreX + x, CentreY + y);
}

void Clock::DrawMinuteHand(HDC dc) {
  ReadTime();
  const int s = Minute * 60 + Second;
  const double a = s / 3600.0 * 2 * Pi;
  const int16_t x = int16_t(Round(MinuteLength * std::sin(a)));
  const int16_t y = int16_t(Round(-MinuteLength * std::cos(a)));
  MinuteHand->Draw(dc, x, y, a);
}

void Clock::DrawHourHand(HDC dc) {
  ReadTime();
  const int h = Hour >= 12 ? Hour - 12 : Hour;
  // Taking off 12 hours first keeps the seconds within 16 bits: at most 43199, where 23:59:59
  // would be 86399. 15:30 gives 12600, or 105 degrees.
  const uint16_t s = uint16_t((h * 60 + Minute) * 60 + Second);
  const double a = s / 43200.0 * 2 * Pi;
  const int16_t x = int16_t(Round(HourLength * std::sin(a)));
  const int16_t y = int16_t(Round(-HourLength * std::cos(a)));
  HourHand->Draw(dc, x, y, a);
}
