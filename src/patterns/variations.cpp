/*
 * Draws one radial segment a step, its ends read from a row of the profile table and divided by
 * ProfileDivisor to give fractions of the hand's length. Step first lets the divisor and the row
 * wander, and brings both back into range before using them. The choices made in the constructor,
 * Polar, BothEnds and ProfileSide, hold for the clock's whole life.
 */
#include "patterns/variations.h"

#include <cmath>

#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"

// The largest value is 98 and the divisor is at least 100, so an end never reaches the tip. The
// last row lies close to the first, so the wrap from 50 to 1 makes no great jump.
const std::array<std::pair<uint8_t, uint8_t>, 50> VariationProfile = {{
    {1, 98},  {3, 97},  {5, 95},  {8, 92},  {12, 88}, {18, 82}, {24, 76}, {30, 70}, {40, 70},
    {45, 70}, {48, 70}, {50, 72}, {53, 74}, {57, 76}, {61, 78}, {63, 80}, {66, 82}, {71, 84},
    {75, 86}, {80, 88}, {81, 90}, {82, 91}, {83, 91}, {84, 91}, {84, 92}, {82, 92}, {79, 92},
    {75, 92}, {70, 91}, {65, 90}, {61, 89}, {56, 88}, {50, 86}, {44, 91}, {37, 90}, {31, 89},
    {25, 87}, {17, 83}, {13, 80}, {13, 75}, {12, 70}, {11, 64}, {10, 66}, {8, 68},  {7, 72},
    {6, 76},  {5, 80},  {4, 85},  {3, 90},  {2, 95},
}};

VariationsClock::VariationsClock(int16_t left, int16_t top, int16_t right, int16_t bottom)
    : Clock() {
  // The palette comes first: its draws precede the clock's placement.
  SetUpCycling(Random(5) + 1);
  Init(left, top, right, bottom);
  ProfileDivisor = int16_t(Random(30) + 100);
  ProfileIndex = 1;
  Polar = Random(10) > 4;
  BothEnds = Random(10) > 4;
  ProfileSide = uint8_t(Random(2));
  Name = "VARIATIONS";
}

namespace {
uint8_t ProfileValue(int16_t row, int side) {
  const auto& pair = VariationProfile[size_t(row - 1)];
  return side == 0 ? pair.first : pair.second;
}
}  // namespace

void VariationsClock::Step(HDC dc) {
  SelectPen(dc, Palette.BackColour);
  MoveTo(dc, CentreX, CentreY);
  LineTo(dc, CentreX + TipX, CentreY + TipY);

  // The divisor moves in 2 steps of 11, up in 5 cases of 11 and down in the other 6.
  if (Random(11) > 8) {
    if (Random(11) > 5)
      ProfileDivisor = int16_t(ProfileDivisor + 1);
    else
      ProfileDivisor = int16_t(ProfileDivisor - 1);
  }
  // Out of range jumps well inside, so the divisor does not cling to a bound.
  if (ProfileDivisor < 100)
    ProfileDivisor = 105;
  else if (ProfileDivisor > 130)
    ProfileDivisor = 125;

  if (Random(10) < 5) ProfileIndex = int16_t(ProfileIndex + 1);
  // The test for more than 1 keeps the row from falling to 0, which would index before the table.
  if (Random(100) < 5 && ProfileIndex > 1) ProfileIndex = int16_t(ProfileIndex - 1);
  // Must precede the lookups, as the advance above can leave 51.
  if (ProfileIndex > 50) ProfileIndex = 1;

  const double theta = PrevAngle - 0.02;
  auto end = [&](double p, int& x, int& y) {
    if (Polar) {
      const double r = SecondLength * p;
      x = Round(r * std::sin(theta));
      y = -Round(r * std::cos(theta));
    } else {
      x = Round(TipX * p);
      y = Round(TipY * p);
    }
  };

  int x1, y1;
  end(double(ProfileValue(ProfileIndex, ProfileSide)) / ProfileDivisor, x1, y1);
  MoveTo(dc, CentreX + x1, CentreY + y1);
  SelectPen(dc, Palette.CycleColour);
  if (BothEnds) {
    int x2, y2;
    // The other value of the same row: {45, 70} with divisor 100 puts the ends at 0.45 and 0.70 of
    // the hand.
    end(double(ProfileValue(ProfileIndex, 1 - ProfileSide)) / ProfileDivisor, x2, y2);
    LineTo(dc, CentreX + x2, CentreY + y2);
  } else {
    LineTo(dc, CentreX, CentreY);
  }
}
