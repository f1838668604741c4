#include "platform/backend/x11/input_hold.h"

#include <SDL.h>
#include <SDL_syswm.h>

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
  // Being covered and losing the focus are the first signs that something
  // else wants the screen; SDL passes them on only as raw X events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display_, xwindow_, &attributes))
    XSelectInput(display_, xwindow_,
                 attributes.your_event_mask | VisibilityChangeMask | FocusChangeMask |
                     StructureNotifyMask);
  SDL_AddEventWatch(Watch, this);
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  // SDL grabs or lets go on every change of focus; with its own grab asked
  // for too, it grabs when the focus comes back instead of letting go.
  SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
  SDL_SetWindowMouseGrab(window_, SDL_TRUE);
  grabbed_ = false;
  raise_ = true;
  Keep();
}

void X11InputHold::Stop() {
  if (!holding_) return;
  holding_ = false;
  SDL_DelEventWatch(Watch, this);
  SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
  SDL_SetWindowMouseGrab(window_, SDL_FALSE);
  XUngrabKeyboard(display_, CurrentTime);
  XUngrabPointer(display_, CurrentTime);
  XFlush(display_);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

bool X11InputHold::Grab() {
  // A grab this client already holds is only renewed; one another client holds is refused.
  const int keyboard =
      XGrabKeyboard(display_, xwindow_, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  const int pointer =
      XGrabPointer(display_, xwindow_, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  return keyboard == GrabSuccess && pointer == GrabSuccess;
}

void X11InputHold::Notice(const SDL_Event& event) {
  if (!holding_) return;
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        raise_ = true;
        [[fallthrough]];
      case SDL_WINDOWEVENT_FOCUS_GAINED:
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
  if (x.xany.window != xwindow_) return;
  switch (x.type) {
    case VisibilityNotify:
      if (x.xvisibility.state != VisibilityUnobscured) raise_ = true;
      break;
    case FocusOut:
      // Focus moving within our own grab or to a child of ours is no loss; any
      // other is undone before SDL, a moment later, lets go of its grab.
      if (x.xfocus.mode != NotifyGrab && x.xfocus.mode != NotifyUngrab &&
          x.xfocus.detail != NotifyInferior && x.xfocus.detail != NotifyPointer)
        raise_ = true;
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
  }
  XFlush(display_);
}
