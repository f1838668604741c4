#pragma once
#include <cstdint>

#include "clock/clock.h"

// Wipes the line left behind and draws up to two small arcs on it, opening
// backwards against the sweep: a trail of crescents behind the hand.
class HalcyonClock : public Clock {
 public:
  HalcyonClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;
};

// The smaller and the larger of two values, A when they are equal.
int16_t Min(int16_t a, int16_t b);
int16_t Max(int16_t a, int16_t b);
