#pragma once
#include "clock/clock.h"

// Paints the second-hand line left behind in the cycling colour: a fan of
// radial lines. Variant 0 is SILK (2..4 colours); any other is SATIN with that
// many colours.
class SilkClock : public Clock {
 public:
  SilkClock(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t variant);
  void Step(HDC dc) override;
};
