#pragma once
// A headless screen of several monitors: the primary's saver runs in this
// process; every other monitor's runs as a copy of the program of that
// monitor's size, for as many frames as this one ran, each starting one
// hundredth after the one before it (as a real saver starts them one after
// another, so no two share a seed). The picture is the whole screen; the state
// dump lists each monitor's own dump with where the monitor is.
#include <string>
#include <vector>

#include "platform/backend/copy_options.h"
#include "platform/backend/headless/png.h"
#include "platform/backend/monitors.h"
#include "platform/kernel/systime.h"

struct MonitorRunSetup {
  std::vector<MonitorRect> layout;  // the first is the primary, run here
  DateOfDay startDate;
  TimeOfDay startTime;
  int frameStep = 1;
  int scale = 1;
  CopyArguments copyArguments;  // writes each other monitor's command line
  std::string png, stateDump;   // the whole screen's; empty: not asked for
};

// Runs the other monitors for `frames` frames and writes the whole screen's
// picture and dump, given the primary's. False, having said why, when a run
// or a file fails.
bool FinishMonitorRuns(const MonitorRunSetup& setup, int64_t frames, const RgbPicture& primary,
                       const std::string& primaryDump);

// One monitor's dump inside the list: its place first, then its own fields.
std::string MonitorEntry(const MonitorRect& monitor, const std::string& dump);
