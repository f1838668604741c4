/*
 * Keeps a black backdrop and the saver's windows on it above everything else on the X screen.
 * Start listens on the root window and makes the backdrop; from then on Notice only flags that
 * something changed, and Keep does the repairs, when flagged or when the interval has run out.
 * Keep cannot remake a destroyed saver window: it reports the id, and Replace takes the new one.
 * After Stop the null display turns Notice and Keep into no-ops.
 */
#include "platform/backend/x11/screen_lock.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "platform/backend/x11/x_errors.h"

namespace {

// How often everything is looked at when no event said anything.
constexpr auto LookInterval = std::chrono::milliseconds(250);

}  // namespace

void X11ScreenLock::Start(_XDisplay* display, const std::vector<Placed>& windows) {
  display_ = display;
  windows_ = windows;
  root_ = DefaultRootWindow(display_);
  for (const Placed& p : windows_) CountAsOwnWindow(p.window);
  // Every map, restack, move and destruction among the top-level windows, and
  // the screen's own size.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root_, &attributes);
  // XSelectInput replaces this client's whole mask on the root, so the earlier one is added to
  // here and put back by Stop.
  rootMask_ = attributes.your_event_mask;
  XSelectInput(display_, root_, rootMask_ | SubstructureNotifyMask | StructureNotifyMask);
  MakeBackdrop();
  look_ = true;
  Keep();
}

void X11ScreenLock::Stop() {
  if (!display_) return;
  XSelectInput(display_, root_, rootMask_);
  XDestroyWindow(display_, backdrop_);
  XFlush(display_);
  display_ = nullptr;
  windows_.clear();
}

void X11ScreenLock::MakeBackdrop() {
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes set{};
  set.override_redirect = True;
  set.background_pixel = BlackPixel(display_, screen);
  backdrop_ = XCreateWindow(display_, root_, 0, 0, unsigned(DisplayWidth(display_, screen)),
                            unsigned(DisplayHeight(display_, screen)), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
  CountAsOwnWindow(backdrop_);
  // A new window starts on top of its siblings, so this one covers the saver's windows until Keep
  // lifts them over it again.
  XMapWindow(display_, backdrop_);
}

void X11ScreenLock::Replace(unsigned long gone, unsigned long now) {
  for (Placed& p : windows_)
    if (p.window == gone) p.window = now;
  CountAsOwnWindow(now);
  look_ = true;
}

bool X11ScreenLock::Ours(unsigned long window) const {
  return window == backdrop_ || std::any_of(windows_.begin(), windows_.end(),
                                            [&](const Placed& p) { return p.window == window; });
}

void X11ScreenLock::Notice(const XEvent& event) {
  if (!display_) return;
  switch (event.type) {
    case MapNotify:
    case UnmapNotify:
    case ConfigureNotify:
    case CirculateNotify:
    case ReparentNotify:
    case DestroyNotify:
    case CreateNotify:
    case VisibilityNotify:
      look_ = true;
      break;
    default:
      // RandR's notifications among them: monitors added or changed.
      if (event.type >= LASTEvent) look_ = true;
      break;
  }
}

X11ScreenLock::Repair X11ScreenLock::Keep() {
  Repair repair;
  if (!display_) return repair;
  const Clock::time_point now = Clock::now();
  if (TakeAbsorbedXError()) look_ = true;
  if (!look_ && now < nextLook_) return repair;
  // Cleared before the work: events from the repairs themselves flag one more look, which changes
  // nothing once all is in place.
  look_ = false;
  nextLook_ = now + LookInterval;

  // The backdrop: there, mapped, as large as the screen.
  XWindowAttributes root{};
  XGetWindowAttributes(display_, root_, &root);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display_, backdrop_, &a)) {
    MakeBackdrop();
  } else {
    if (a.x != 0 || a.y != 0 || a.width != root.width || a.height != root.height || a.border_width)
      XMoveResizeWindow(display_, backdrop_, 0, 0, unsigned(root.width), unsigned(root.height));
    if (a.map_state == IsUnmapped) XMapWindow(display_, backdrop_);
  }
  // The saver's windows: there, mapped, where they belong, out of the window manager's hands.
  for (const Placed& p : windows_) {
    if (!XGetWindowAttributes(display_, p.window, &a)) {
      // The id stays in the list, so each look reports it again until Replace swaps it.
      repair.destroyed.push_back(p.window);
      continue;
    }
    // Done before the reparenting, moving and mapping below, since a window manager can intercept
    // those requests for a window without this flag.
    if (!a.override_redirect) {
      XSetWindowAttributes set{};
      set.override_redirect = True;
      XChangeWindowAttributes(display_, p.window, CWOverrideRedirect, &set);
    }
    Window parent = 0, rootOf = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, p.window, &rootOf, &parent, &children, &count)) {
      if (children) XFree(children);
      if (parent != root_) XReparentWindow(display_, p.window, root_, p.x, p.y);
    }
    // These coordinates were read relative to the parent at that time, so a window just taken out
    // of a frame may be moved to the same place twice, harmlessly. X places the border's outer
    // corner, so a border would shift the picture inwards.
    if (a.x != p.x || a.y != p.y || a.width != p.width || a.height != p.height || a.border_width) {
      XSetWindowBorderWidth(display_, p.window, 0);
      XMoveResizeWindow(display_, p.window, p.x, p.y, unsigned(p.width), unsigned(p.height));
    }
    // X drops a grab when its window stops being viewable, so the caller must learn of the
    // remapping.
    if (a.map_state != IsViewable) {
      XMapWindow(display_, p.window);
      repair.remapped = true;
    }
  }
  // Above every other window: the backdrop, then the saver's windows on it.
  Window rootOf = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  bool beneath = false;
  if (XQueryTree(display_, root_, &rootOf, &parent, &children, &count)) {
    // Bottom first: the backdrop, then only the saver's windows, every one of them.
    Window* lowest = std::find(children, children + count, backdrop_);
    // With two saver windows, exactly three must stand from the backdrop up. A foreign window on
    // top makes four, a saver window sunk below the backdrop leaves two, and a backdrop not found
    // leaves none. The second test catches one of each, where the count is still three.
    beneath = size_t(children + count - lowest) != 1 + windows_.size() ||
              std::any_of(lowest, children + count, [&](Window w) { return !Ours(w); });
    if (children) XFree(children);
  }
  // Restacking only when needed lets the looks settle: raising the backdrop over the saver's
  // windows each time would cause new events, and so another look.
  if (beneath) {
    XRaiseWindow(display_, backdrop_);
    for (const Placed& p : windows_) XRaiseWindow(display_, p.window);
  }
  XFlush(display_);
  return repair;
}
