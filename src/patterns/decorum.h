#pragma once
// DECORUM: the hand line repainted in the first cycling colour out to a
// wavering fraction of its length, and in the background beyond it.
#include "clock/clock.h"

class DecorumClock : public Clock {
 public:
  DecorumClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  double Reach = 0.6;  // fraction of the hand painted in index 5
};
