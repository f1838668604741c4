#pragma once
#include <array>
#include <cstdint>

#include "clock/clock.h"

// Dots pushed outward along the turning hand, one colour row per step, so each
// leaves a spiral trail. SPIRALS colours by row; SWIRL by strand, with a
// random outward scatter that grows until the table restarts.
class SpiralsClock : public Clock {
 public:
  static constexpr int FirstRow = 5, LastRow = 30;
  static constexpr int Strands = 14;
  static constexpr int32_t Tip = 1600;  // a dot's position at the tip of the hand

  SpiralsClock(int16_t left, int16_t top, int16_t right, int16_t bottom, bool variant);
  void Step(HDC dc) override;
  void ResetStrand(uint8_t row, uint8_t strand);

  // Position of row r (a cycling palette index), strand s (1..14) along the hand.
  int32_t& At(int row, int strand) { return Distance[row - FirstRow][strand - 1]; }

  std::array<std::array<int32_t, Strands>, LastRow - FirstRow + 1> Distance{};
  int16_t SpiralCount = 0;
  int16_t BaseGrowth = 0;
  int16_t GrowthStep = 0;
  int16_t Scatter = 0;
  bool ColourByStrand = false;
};
