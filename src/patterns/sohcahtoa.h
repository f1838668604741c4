#pragma once
#include <array>
#include <cstdint>

#include "clock/clock.h"

// SOHCAHTOA: one short radial segment a step, its ends at the absolute sine,
// cosine or scaled arc tangent of ratios of the tip's coordinates, with two
// slowly drifting biases in the denominators.
class SohcahtoaClock : public Clock {
 public:
  SohcahtoaClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  // The absolute sine, cosine or arc tangent (scaled by 2/pi) of
  // numerator / denominator, as TermModes[term] says; the function at 0 when
  // the denominator is 0.
  double TermValue(double numerator, double denominator, int term) const;

  int16_t BiasX = 0;
  int16_t BiasY = 0;
  int16_t BiasStepX = 0;
  int16_t BiasStepY = 0;
  int16_t BiasDivisor = 0;
  bool MovingX = false;
  bool Polar = false;
  // Indexed 1 (x term) and 2 (y term): 1 sine, 2 cosine, 3 arc tangent.
  struct Modes {
    std::array<uint8_t, 2> Value{};
    uint8_t& operator[](int term) { return Value[term - 1]; }
    uint8_t operator[](int term) const { return Value[term - 1]; }
  } TermModes;
};
