#pragma once
#include <cstdint>

#include "clock/clock.h"

// Redraws the erased hand line in 3 or 4 equal coloured segments. DARVEL starts
// them at a fixed distance (steady rings), MARVEL at a random one every step
// (ragged, marbled bands).
class MarvelClock : public Clock {
 public:
  // variant true builds MARVEL, false DARVEL.
  MarvelClock(int16_t left, int16_t top, int16_t right, int16_t bottom, bool variant);
  void Step(HDC dc) override;

  int32_t SegmentCount = 0;
  int32_t SegmentLength = 0;
  bool RandomStart = false;
};
