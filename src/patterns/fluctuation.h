#pragma once
#include <array>
#include <cstdint>

#include "clock/clock.h"

// Paints the line left behind in an accent colour and, in phases that switch
// on and off every few seconds, sprinkles dots along it coloured by position.
class FluctuationClock : public Clock {
 public:
  FluctuationClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  static constexpr std::array<int16_t, 7> PeriodChoices{0, 1, 2, 3, 5, 6, 10};

  int16_t DotLimit = 0;     // dots per step lie in 0..DotLimit-1
  int16_t Period = 0;       // seconds per on and off phase; 0: always on
  int16_t MinDistance = 0;  // nearest a dot comes to the centre
  int16_t LineColour = 0;
  uint8_t ColourMode = 0;  // only rule 4 (by the AND of the coordinates) is ever chosen
};
