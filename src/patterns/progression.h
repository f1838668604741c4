#pragma once
#include <cstdint>

#include "clock/clock.h"

// Grows clusters of pixels out of what the screen already shows: probes on the
// erased hand line plant a small block where they find 1, 2 or 5 lit pixels.
class ProgressionClock : public Clock {
 public:
  ProgressionClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  int16_t ProbeHalfWidth = 0;
  int16_t ProbeHalfHeight = 0;
  int16_t ProbeCount = 0;
};
