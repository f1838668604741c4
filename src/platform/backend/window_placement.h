#pragma once
// Where a backend's window goes and how it looks, from the options, the
// monitors and the scale: no window system is asked, so every case can be
// tested without a display.
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/monitors.h"

// What the screen offers, as read at start-up.
struct PlacementScreen {
  // The monitor list: the X server's where it has one, else the window system's displays.
  std::vector<MonitorRect> monitors;
  // The display under the pointer: its place, and the size of its desktop mode.
  MonitorRect pointerDisplay;
  // Windows on the other monitors can each run a copy of the program (X).
  bool copiesPossible = false;
};

struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;  // on the screen, in screen pixels
  // x and y are not ours: the window system centres the window on the display
  // under the pointer.
  bool centred = false;
  // Borderless and above all others from the start (full screen).
  bool borderless = false;
  // Placed on one monitor of the list, not given the window system's full screen.
  bool onMonitor = false;
  // Full screen asked of the window system once the first frame is shown.
  bool fullscreenLater = false;
  // A window on every other monitor, each with a copy of the program.
  bool coverOthers = false;
  int logicalWidth = 0, logicalHeight = 0;  // the display's size: the window's over the scale
  // Full screen and a lock: the windows are placed on their monitors as they
  // are made, out of the window manager's reach, never handed its full screen.
  bool locked = false;
  bool operator==(const WindowPlacement&) const = default;
};

// "" when --monitor names a monitor of the screen (or none), else why not.
std::string CheckMonitorChoice(int monitor, size_t count);

// The window of a run with `options` at `scale` on `screen`; options.monitor
// must have passed CheckMonitorChoice.
WindowPlacement PlaceWindow(const BackendOptions& options, const PlacementScreen& screen, int scale);
