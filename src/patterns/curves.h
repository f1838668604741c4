#pragma once
#include <array>
#include <cstdint>

#include "clock/clock.h"

// CURVES: a short radial segment just behind the hand, from curve 1 to curve 2,
// each an elementary function of the angle plus a wandering phase, scaled to 0..1
// by its largest value.
class CurvesClock : public Clock {
 public:
  CurvesClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  // Curve j (1 or 2) at angle t: never negative.
  double CurveValue(uint8_t j, double t) const;

  // One entry per curve, indexed 1 and 2.
  template <typename T>
  struct Pair {
    std::array<T, 2> Value{};
    T& operator[](int j) { return Value[j - 1]; }
    const T& operator[](int j) const { return Value[j - 1]; }
  };

  Pair<bool> Invert;
  Pair<bool> Reflect;
  Pair<uint8_t> CurveFunction;  // 1..12
  Pair<double> Phase;
  Pair<double> Peak;
  Pair<double> PhaseStep;
};
