#pragma once
// LOCI, TUBE and RIBBONS: a figure carried round the face on the erased second hand.
#include <array>
#include <cstdint>

#include "clock/clock.h"

// A ribbon point that has not been drawn yet.
constexpr int16_t NoRibbon = 32767;

class RibbonsClock : public Clock {
 public:
  // Variant 0 builds LOCI, 1 TUBE, 2 RIBBONS.
  RibbonsClock(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t variant);
  void Step(HDC dc) override;

  // The tables are numbered 1..52, as the ribbons are.
  int16_t& RibbonXAt(int i) { return RibbonX[i - 1]; }
  int16_t& RibbonYAt(int i) { return RibbonY[i - 1]; }
  int16_t& LastXAt(int i) { return LastX[i - 1]; }
  int16_t& LastYAt(int i) { return LastY[i - 1]; }

  int16_t BoxHalfHeight = 0;
  int16_t BoxHalfWidth = 0;
  int16_t RibbonCount = 0;
  double CentreRatio = 0;
  uint8_t Kind = 0;
  std::array<int16_t, 52> RibbonX{};
  std::array<int16_t, 52> RibbonY{};
  std::array<int16_t, 52> LastX{};
  std::array<int16_t, 52> LastY{};
};
