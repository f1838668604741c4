#pragma once
// NOCTURN and MEDUSA: threads from the erased second hand to a trailing radius.
#include <array>
#include <cstdint>

#include "clock/clock.h"

class NocturnClock : public Clock {
 public:
  // Variant true builds NOCTURN, false builds MEDUSA.
  NocturnClock(int16_t left, int16_t top, int16_t right, int16_t bottom, bool variant);
  void Step(HDC dc) override;

  // The tables are numbered 1..8, as the threads are.
  double& LagAt(int i) { return Lag[i - 1]; }
  double& HandRatioAt(int i) { return HandRatio[i - 1]; }
  double& LagRatioAt(int i) { return LagRatio[i - 1]; }
  uint8_t& SkipLevelAt(int i) { return SkipLevel[i - 1]; }

  int16_t ThreadCount = 0;
  int16_t DotRadius = 0;
  bool DrawLines = false;
  std::array<double, 8> Lag{};
  std::array<double, 8> HandRatio{};
  std::array<double, 8> LagRatio{};
  std::array<uint8_t, 8> SkipLevel{};
};
