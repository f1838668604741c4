#pragma once
// THREADS and SWEEP: lines from the erased second hand to anchors on a circle.
#include <array>
#include <cstdint>

#include "clock/clock.h"

class ThreadsClock : public Clock {
 public:
  // Variant false builds THREADS, true builds SWEEP.
  ThreadsClock(int16_t left, int16_t top, int16_t right, int16_t bottom, bool variant);
  void Step(HDC dc) override;

  // The anchor numbered 1..12.
  POINT& Anchor(int i) { return Anchors[i - 1]; }

  int16_t AnchorCount = 0;
  int16_t NextAnchor = 0;
  int16_t DriftThreshold = 0;
  double StartRatio = 0;
  bool AllAnchors = false;
  std::array<POINT, 12> Anchors{};  // anchor i is Anchors[i - 1]
};
