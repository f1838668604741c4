#pragma once
#include <array>
#include <cstdint>

#include "clock/clock.h"

// Three to five coloured bands on the erased hand line, whose inner ends and
// widths drift a little at every step: wandering concentric rings.
class SamarraClock : public Clock {
 public:
  SamarraClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  uint8_t BandCount = 0;
  // Band i (1..BandCount) is entry i - 1, as fractions of the hand's length.
  std::array<double, 5> BandInner{};
  std::array<double, 5> BandWidth{};
};
