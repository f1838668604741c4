#pragma once
// What a copy of the program that a backend starts runs with, as plain data:
// the shell, which knows the options' spellings, writes its command line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/systime.h"

// The options a copy runs with as this run was given them; 0 for none given.
// The shell fills them from its options (each a row of its table that says so)
// and writes them into the copy's command line.
struct CopiedOptions {
  int depth = 0;        // the colour depth the saver sees
  uint8_t pattern = 0;  // the first pattern
  int fps = 0;          // presentations a second
  bool operator==(const CopiedOptions&) const = default;
};

struct CopyOptions : CopiedOptions {
  // A saver's copy on another monitor draws in host mode into the window made
  // there; a headless layout's copy runs one monitor offscreen.
  bool headless = false;
  unsigned long window = 0;  // not headless: the window it draws into
  // Not headless, on Wayland: the output (by its name) whose overlay it draws,
  // instead of a window.
  std::string output;
  // Headless: the monitor's size, the scripted clock, the run's length in
  // frames and the files it leaves.
  int width = 0, height = 0;
  DateOfDay startDate;
  TimeOfDay startTime;
  int frameStep = 1;
  int64_t frames = 0;
  std::string png, stateDump;  // empty: none
  int scale = 1;               // the pixels a logical pixel takes each way, as this run's
  bool operator==(const CopyOptions&) const = default;
};

// The copy's command line after the program's name.
using CopyArguments = std::function<std::vector<std::string>(const CopyOptions&)>;
