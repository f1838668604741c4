#pragma once
// STROKES: short strokes laid outward along the erased hand line, coloured by
// 20-pixel bands of the screen, so the sweep shows stripes or a chequer.
#include <cstdint>

#include "clock/clock.h"

class StrokesClock : public Clock {
 public:
  StrokesClock(int16_t left, int16_t top, int16_t right, int16_t bottom);
  void Step(HDC dc) override;

  int16_t MaxStrokes = 1;       // 1..4 strokes a step
  uint8_t StrokeColouring = 0;  // 0 column bands, 1 row bands, 2 both combined
};
