#pragma once
// The state of a headless run as JSON: the screen, the clocks made, the panel,
// what was shown, the palette.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/systime.h"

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
std::vector<ClockRecord>& ClockRecords();

struct RunSummary {
  int64_t frames = 0;
  TimeOfDay time;
  bool closed = false;  // the program ended by itself
};

std::string StateDumpJson(const RunSummary& summary);
// False, with a message on stderr naming the file, when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);
