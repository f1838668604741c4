#include "platform/backend/window_placement.h"

#include <cassert>

std::string CheckMonitorChoice(int monitor, size_t count) {
  if (monitor < int(count)) return "";
  return "no monitor " + std::to_string(monitor) + ": the screen has " + std::to_string(count) +
         " (numbered from 0)";
}

WindowPlacement PlaceWindow(const BackendOptions& options, const PlacementScreen& screen, int scale) {
  assert(CheckMonitorChoice(options.monitor, screen.monitors.size()).empty());
  WindowPlacement p;
  // Several monitors need copies: the copies on the others draw into windows
  // of their own. Elsewhere the saver covers the display under the pointer.
  const bool several = screen.copiesPossible && screen.monitors.size() > 1;
  // One monitor asked for, or several: the window goes on one monitor of the
  // list (the primary, unless asked).
  p.onMonitor = options.monitor >= 0 || several;
  const MonitorRect home =
      p.onMonitor ? screen.monitors[options.monitor >= 0 ? size_t(options.monitor)
                                                         : PrimaryMonitor(screen.monitors)]
                  : screen.pointerDisplay;
  p.width = home.width;
  p.height = home.height;
  if (!options.fullscreen) {
    if (options.width > 0) p.width = options.width;
    if (options.height > 0) p.height = options.height;
    p.width = ScreenLength(p.width, options.logicalSize, scale);
    p.height = ScreenLength(p.height, options.logicalSize, scale);
  }
  p.logicalWidth = LogicalLength(p.width, scale);
  p.logicalHeight = LogicalLength(p.height, scale);

  if (p.onMonitor) {
    p.x = home.x + (home.width - p.width) / 2;
    p.y = home.y + (home.height - p.height) / 2;
  } else if (options.fullscreen) {
    // Full-screen windows get the desktop size itself: with no window manager
    // a size of 0 x 0 would make a 1 x 1 X window.
    p.x = home.x;
    p.y = home.y;
  } else {
    p.centred = true;
  }
  // A monitor may be part of one output (a split screen): the window system's
  // full screen would cover the whole output, so the window is placed on the
  // monitor itself. Otherwise full screen is asked for once the first drawn
  // frame is shown; the window is top-most from the start, since nothing
  // changes on a full-screen window once it exists.
  p.borderless = options.fullscreen;
  p.locked = options.fullscreen && options.lock && screen.copiesPossible;
  p.fullscreenLater = options.fullscreen && !p.onMonitor && !p.locked;
  p.coverOthers = options.fullscreen && options.monitor < 0 && several;
  return p;
}
