/*
 * Gathers what an X display says of its monitors, font resolution, default visual and window
 * manager, and turns the environment or that resolution into a scale. ReadXDesktop opens a
 * connection of its own, copies the answers into the caller's struct and closes it again.
 * DesktopScale goes to the server only when the environment variables alone give a scale of 1.
 */
#include "platform/backend/x11/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

// Goes through the text line by line, the last usable Xft.dpi winning: "Xft.dpi:\t192" splits at
// the colon and strtod skips the tab, giving 192.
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
    // Text that doesn't start with a number, zero and negatives leave an earlier value standing.
    if (end != value.c_str() && v > 0) dpi = v;
  }
  return dpi;
}

namespace {

// The window a property of `window` names, or 0.
Window WindowProperty(::Display* x, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window named = 0;
  // A missing property still returns Success, with type None, so the type is checked too. Items of
  // format 32 arrive as longs, the size of a Window.
  if (XGetWindowProperty(x, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1)
    named = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return named;
}

// EWMH: the root names a child of the manager's, which names itself, while the manager runs.
bool WindowManagerRuns(::Display* x) {
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const Window child = WindowProperty(x, DefaultRootWindow(x), check);
  if (!child) return false;
  // A manager that died leaves the root's property naming a window that is gone.
  XErrorHandler previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  // Asking a window that is gone raises an X error, which Xlib's default handler answers by ending
  // the process; the XSync brings in late errors before the previous handler is back.
  const bool alive = WindowProperty(x, child, check) == child;
  XSync(x, False);
  XSetErrorHandler(previous);
  return alive;
}

}  // namespace

bool ReadXDesktop(const char* displayName, XDesktop& desktop) {
  desktop = {};
  ::Display* x = XOpenDisplay(displayName);
  if (!x) return false;
  desktop.xftDpi = XftDpiOfResources(XResourceManagerString(x));
  desktop.defaultVisual = XVisualIDFromVisual(DefaultVisual(x, DefaultScreen(x)));
  desktop.windowManager = WindowManagerRuns(x);
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // Monitor lists came with RandR 1.5: 1.4 fails this test, 1.5 and 2.0 pass, and an older server
  // leaves the list empty.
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
