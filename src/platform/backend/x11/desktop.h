#pragma once
// What the X server says of the desktop a saver runs on: its monitors
// (RandR 1.5's list, as the X screen-saver daemon takes them) and the font
// resolution in its resources (Xft.dpi), read over a short connection of our own.
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/monitors.h"

struct XDesktop {
  std::vector<MonitorRect> monitors;  // empty: the server has no monitor list
  std::optional<double> xftDpi;       // the Xft.dpi resource, when set
  unsigned long defaultVisual = 0;    // the screen's default visual's id
  // A window manager says it runs (EWMH's _NET_SUPPORTING_WM_CHECK): there is
  // someone to ask for full screen.
  bool windowManager = false;
};

// False when the display cannot be opened (null name: $DISPLAY).
bool ReadXDesktop(const char* displayName, XDesktop& desktop);

// The Xft.dpi value of an X resource database's text ("Xft.dpi:\t192\n...").
std::optional<double> XftDpiOfResources(const char* resources);

// The scale --scale=auto takes on this desktop: the environment's, else the X
// server's resources, else 1.
int DesktopScale();
