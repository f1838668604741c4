#pragma once
// The monitors of a screen: rectangles of the X screen (RandR's monitor list,
// so one screen split in two counts as two), a headless run's scripted layout,
// and the pixel scale a saver draws at on them.
#include <optional>
#include <string>
#include <vector>

struct MonitorRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool primary = false;
  bool operator==(const MonitorRect&) const = default;
};

// "1280x720+0+0,1280x720+1280+0": the first is the primary. "" on success,
// else what is wrong with which part.
std::string ParseMonitorLayout(const std::string& text, std::vector<MonitorRect>& monitors);

// The rectangle that holds every monitor (0 x 0 for none).
MonitorRect BoundingBox(const std::vector<MonitorRect>& monitors);

// The index of the primary monitor: the one marked, else the first.
size_t PrimaryMonitor(const std::vector<MonitorRect>& monitors);

// The desktop's scale from what it says, first known first: GDK_SCALE,
// QT_SCALE_FACTOR, then Xft.dpi / 96, each rounded down; 1 when none is known
// or a value is below 1.
int ScaleFromDesktop(const char* gdkScale, const char* qtScaleFactor, std::optional<double> xftDpi);

// The logical length a physical one shows at `scale`: never below 1 pixel.
int LogicalLength(int physical, int scale);
// A length asked for on the command line in screen pixels: a logical one
// (a dialog's own size) takes `scale` screen pixels a pixel.
int ScreenLength(int length, bool logicalSize, int scale);
