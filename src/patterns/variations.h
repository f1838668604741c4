#pragma once
// VARIATIONS: radial segments whose ends follow a fixed profile, scaled by a
// wandering divisor, so the figure's inner and outer edges rise and fall.
#include <array>
#include <cstdint>
#include <utility>

#include "clock/clock.h"

// Row r (1..50) is VariationProfile[r - 1]: value 0, value 1.
extern const std::array<std::pair<uint8_t, uint8_t>, 50> VariationProfile;

class VariationsClock : public Clock {
 public:
  VariationsClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  int16_t ProfileIndex = 1;      // row of VariationProfile, 1..50
  int16_t ProfileDivisor = 100;  // kept within 100..130
  uint8_t ProfileSide = 0;       // which value of the pair gives the first end
  bool Polar = false;            // placed by angle and radius, else along the hand
  bool BothEnds = false;         // between the pair's two points, else to the centre
};
