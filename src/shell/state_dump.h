#pragma once
// The state of a headless run as JSON: the screen, the clocks made, the panel,
// what was shown, the palette.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

class Clock;

struct ClockRecord {
  int number = 0;
  std::string name;
  int centreX = 0, centreY = 0, radius = 0, secondLength = 0, minuteLength = 0, hourLength = 0;
  int offsetX = 0, offsetY = 0, margin = 0;
  int64_t steps = 0;
  uint32_t seedAfterConstruction = 0, seedAtEnd = 0;
  bool ended = false;
};

// Watches the clocks from the saver window's hooks.
void StartClockRecords();
// No clock watched, none recorded.
void StopClockRecords();

// The dump at the run's end: the backend's count of frames, the time now
// (the backend has set the clock to the last frame).
std::string StateDumpJson(const RunEnd& run);
