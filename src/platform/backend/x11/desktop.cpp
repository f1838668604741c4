#include "platform/backend/x11/desktop.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

std::optional<double> XftDpiOfResources(const char* resources) {
  if (!resources) return std::nullopt;
  std::istringstream lines(resources);
  std::string line;
  std::optional<double> dpi;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (name != "Xft.dpi") continue;
    const std::string value = line.substr(colon + 1);
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end != value.c_str() && v > 0) dpi = v;
  }
  return dpi;
}

bool ReadXDesktop(const char* displayName, XDesktop& desktop) {
  desktop = {};
  ::Display* x = XOpenDisplay(displayName);
  if (!x) return false;
  desktop.xftDpi = XftDpiOfResources(XResourceManagerString(x));
  desktop.defaultVisual = XVisualIDFromVisual(DefaultVisual(x, DefaultScreen(x)));
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (XRRQueryExtension(x, &eventBase, &errorBase) && XRRQueryVersion(x, &major, &minor) &&
      (major > 1 || (major == 1 && minor >= 5))) {
    int count = 0;
    XRRMonitorInfo* list = XRRGetMonitors(x, DefaultRootWindow(x), True, &count);
    for (int i = 0; i < count; ++i) {
      const XRRMonitorInfo& m = list[i];
      if (m.width <= 0 || m.height <= 0) continue;
      desktop.monitors.push_back(MonitorRect{m.x, m.y, m.width, m.height, m.primary != 0});
    }
    if (list) XRRFreeMonitors(list);
  }
  XCloseDisplay(x);
  return true;
}

int DesktopScale() {
  const char* gdk = std::getenv("GDK_SCALE");
  const char* qt = std::getenv("QT_SCALE_FACTOR");
  std::optional<double> dpi;
  // The server is asked only when the environment says nothing.
  if (ScaleFromDesktop(gdk, qt, std::nullopt) == 1 && std::getenv("DISPLAY")) {
    XDesktop desktop;
    if (ReadXDesktop(nullptr, desktop)) dpi = desktop.xftDpi;
  }
  return ScaleFromDesktop(gdk, qt, dpi);
}
