#include "platform/backend/x11/visibility.h"

#include <X11/Xlib.h>

void X11Visibility::Watch(_XDisplay* display, unsigned long window) {
  display_ = display;
  window_ = window;
  covered_ = false;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, window_, &a)) return;
  XSelectInput(display_, window_, a.your_event_mask | VisibilityChangeMask | StructureNotifyMask);
  viewable_ = a.map_state == IsViewable;
  power_.SetQuery([display] { return ServerMonitorPower(display); });
}

void X11Visibility::Notice(const XEvent& event) {
  if (!display_) return;
  switch (event.type) {
    case KeyPress:
    case ButtonPress:
    case MotionNotify:
      // The server powers the monitors up for input.
      if (power_.Asleep()) power_.LookSoon();
      return;
    default:
      break;
  }
  if (event.xany.window != window_) return;
  switch (event.type) {
    case VisibilityNotify:
      // Only a viewable window hears of its visibility.
      viewable_ = true;
      covered_ = event.xvisibility.state == VisibilityFullyObscured;
      break;
    case MapNotify:
      viewable_ = true;
      covered_ = false;  // until the server says otherwise, as it does right after
      Look();
      break;
    case UnmapNotify:
      viewable_ = false;
      covered_ = false;
      break;
    default:
      break;
  }
}

void X11Visibility::Look() {
  if (!display_) return;
  XWindowAttributes a{};
  if (XGetWindowAttributes(display_, window_, &a)) viewable_ = a.map_state == IsViewable;
}

void X11Visibility::Keep() {
  if (!display_) return;
  // The power's interval paces the look at the map state too.
  if (power_.Keep()) Look();
}
