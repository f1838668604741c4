#include "platform/backend/x11/input_hold.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/extensions/XInput2.h>

#include "platform/backend/x11/screen_lock.h"
#include "platform/report.h"

namespace {

// How often grabs that look held are asked for again.
constexpr auto CheckInterval = std::chrono::milliseconds(250);

// Runs inside SDL's reading of X events, right after SDL itself reacted to
// each one: a grab SDL let go of is taken back before anything else happens.
int Watch(void* hold, SDL_Event* event) {
  static_cast<X11InputHold*>(hold)->Notice(*event);
  return 0;
}

}  // namespace

bool X11InputHold::Attach(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  window_ = window;
  display_ = info.info.x11.display;
  xwindow_ = info.info.x11.window;
  return true;
}

void X11InputHold::Start() {
  if (!window_ || holding_) return;
  holding_ = true;
  // Being covered is the first sign that something else wants the screen;
  // SDL passes it on only as a raw X event. Focus changes and the pointer
  // crossing the window's edge are not heard at all: SDL would let go of the
  // grabs on each one, and with the grabs held they decide nothing. Where the
  // focus went is looked at now and then.
  rawEventsBefore_ = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SelectEvents();
  SDL_AddEventWatch(Watch, this);
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  OpenMastersConnection();
  grabbed_ = false;
  raise_ = true;
  Keep();
}

bool X11InputHold::OpenMastersConnection() {
  masters_ = XOpenDisplay(DisplayString(display_));
  int event = 0, error = 0, major = 2, minor = 0;
  if (!masters_ || !XQueryExtension(masters_, "XInputExtension", &xiOpcode_, &event, &error) ||
      XIQueryVersion(masters_, &major, &minor) != Success) {
    if (masters_) XCloseDisplay(masters_);
    masters_ = nullptr;
    return false;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_HierarchyChanged);
  XIEventMask mask{XIAllDevices, int(sizeof bits), bits};
  XISelectEvents(masters_, DefaultRootWindow(masters_), &mask, 1);
  XFlush(masters_);
  return true;
}

void X11InputHold::GrabOtherMasters() {
  if (!masters_) return;
  // The core pair is the saver's connection's own, grabbed there.
  int corePointer = -1, coreKeyboard = -1;
  XIGetClientPointer(display_, None, &corePointer);
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(masters_, XIAllMasterDevices, &count);
  for (int i = 0; i < count; ++i)
    if (devices[i].deviceid == corePointer) coreKeyboard = devices[i].attachment;
  // Each asked for again: a grab this connection holds is renewed (on the
  // saver's window as it is now, should it have been made again).
  heldMasters_.clear();
  for (int i = 0; i < count; ++i) {
    const XIDeviceInfo& d = devices[i];
    if (d.deviceid == corePointer || d.deviceid == coreKeyboard) continue;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (d.use == XIMasterKeyboard) {
      XISetMask(bits, XI_KeyPress);
      XISetMask(bits, XI_KeyRelease);
    } else {
      XISetMask(bits, XI_ButtonPress);
      XISetMask(bits, XI_ButtonRelease);
      XISetMask(bits, XI_Motion);
    }
    XIEventMask mask{d.deviceid, int(sizeof bits), bits};
    // Refused while another client holds it: asked again at the next check.
    if (XIGrabDevice(masters_, d.deviceid, xwindow_, CurrentTime, None, GrabModeAsync, GrabModeAsync, False,
                     &mask) == GrabSuccess)
      heldMasters_.push_back(d.deviceid);
  }
  if (devices) XIFreeDeviceInfo(devices);
  XFlush(masters_);
}

void X11InputHold::ReadMastersConnection() {
  if (!masters_) return;
  while (XPending(masters_)) {
    XEvent e;
    XNextEvent(masters_, &e);
    // The held masters' own input ends here, unread.
    if (e.type == GenericEvent && e.xcookie.extension == xiOpcode_ && e.xcookie.evtype == XI_HierarchyChanged)
      GrabOtherMasters();
  }
}

void X11InputHold::UngrabOtherMasters() {
  if (!masters_) return;
  for (int id : heldMasters_) XIUngrabDevice(masters_, id, CurrentTime);
  heldMasters_.clear();
  XCloseDisplay(masters_);
  masters_ = nullptr;
}

void X11InputHold::SelectEvents() {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, xwindow_, &attributes)) {
    eventMask_ = attributes.your_event_mask;
    XSelectInput(display_, xwindow_,
                 (eventMask_ & ~(FocusChangeMask | EnterWindowMask | LeaveWindowMask)) |
                     VisibilityChangeMask | StructureNotifyMask);
  }
}

void X11InputHold::Reattach(SDL_Window* window) {
  Attach(window);
  if (!holding_) return;
  SelectEvents();
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  Retake();
}

void X11InputHold::Retake() {
  grabbed_ = false;
  raise_ = true;
}

void X11InputHold::Stop() {
  if (!holding_) return;
  holding_ = false;
  SDL_DelEventWatch(Watch, this);
  XSelectInput(display_, xwindow_, eventMask_);
  XUngrabKeyboard(display_, CurrentTime);
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
  UngrabOtherMasters();
  // Others may hear them still (the window's visibility).
  SDL_EventState(SDL_SYSWMEVENT, rawEventsBefore_);
}

bool X11InputHold::Grab() {
  // A grab this client already holds is only renewed; one another client holds is refused.
  const int keyboard =
      XGrabKeyboard(display_, xwindow_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer =
      XGrabPointer(display_, xwindow_, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  GrabOtherMasters();
  const bool held = keyboard == GrabSuccess && pointer == GrabSuccess;
  // Said once a refusal: the retries of every loop turn after it say nothing more.
  if (!held && !refusalReported_)
    ReportFailure(nullptr, "the %s is held by another client: asking for it again until it is free",
                  keyboard != GrabSuccess ? (pointer != GrabSuccess ? "keyboard and pointer" : "keyboard")
                                          : "pointer");
  refusalReported_ = !held;
  return held;
}

void X11InputHold::Notice(const SDL_Event& event) {
  if (!holding_) return;
  // Keep runs before SDL reacts to the event; what SDL does then is put right on the next turn.
  struct Noticing {
    bool& flag;
    ~Noticing() { flag = false; }
  } noticing{noticing_ = true};
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        raise_ = true;
        [[fallthrough]];
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_ENTER:
      case SDL_WINDOWEVENT_LEAVE:
        // SDL grabs or lets go on each of these, by its own idea of the focus.
        grabbed_ = false;
        break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
        map_ = true;
        grabbed_ = false;
        break;
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
        raise_ = true;
        grabbed_ = false;
        break;
      default:
        break;
    }
    Keep();
    return;
  }
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (lock_) lock_->Notice(x);
  // SDL lets go of the keyboard on the focus moving or the pointer crossing
  // any window of its own (the saver's others, on the other monitors), with
  // no event when its idea of the focus stays: asked for again after it.
  if (x.type == FocusIn || x.type == FocusOut || x.type == EnterNotify || x.type == LeaveNotify ||
      (x.type == MapNotify && x.xany.window == xwindow_))
    regrab_ = true;
  if (x.xany.window != xwindow_) return;
  switch (x.type) {
    case VisibilityNotify:
      if (x.xvisibility.state != VisibilityUnobscured) raise_ = true;
      break;
    case UnmapNotify:
      map_ = true;
      grabbed_ = false;
      break;
    default:
      return;
  }
  Keep();
}

void X11InputHold::Keep() {
  if (!holding_) return;
  ReadMastersConnection();
  if (regrab_ && !noticing_) {
    regrab_ = false;
    grabbed_ = false;
  }
  const Clock::time_point now = Clock::now();
  if (!map_ && !raise_ && grabbed_ && now < nextCheck_) return;
  if (map_) {
    // Straight to the server: SDL's own showing waits for the window manager.
    XMapRaised(display_, xwindow_);
    map_ = false;
    raise_ = true;
  }
  XWindowAttributes attributes{};
  const bool viewable =
      XGetWindowAttributes(display_, xwindow_, &attributes) && attributes.map_state == IsViewable;
  if (raise_ && viewable) {
    XRaiseWindow(display_, xwindow_);
    XSetInputFocus(display_, xwindow_, RevertToParent, CurrentTime);
    // The window manager raises its frame and makes the window active.
    SDL_RaiseWindow(window_);
    raise_ = false;
  }
  if (viewable && (!grabbed_ || now >= nextCheck_)) {
    // Refused while another client holds it: asked again on the next turn.
    grabbed_ = Grab();
    nextCheck_ = now + CheckInterval;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus != xwindow_) XSetInputFocus(display_, xwindow_, RevertToParent, CurrentTime);
  }
  XFlush(display_);
}
