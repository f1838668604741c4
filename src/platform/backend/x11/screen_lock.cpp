#include "platform/backend/x11/screen_lock.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <string>

#include "platform/backend/x11/x_errors.h"

namespace {

// How often everything is looked at when no event said anything.
constexpr auto LookInterval = std::chrono::milliseconds(250);

}  // namespace

void X11ScreenLock::Start(_XDisplay* display, const std::vector<Placed>& windows) {
  display_ = display;
  windows_ = windows;
  root_ = DefaultRootWindow(display_);
  parent_ = root_;
  int event = 0, error = 0, major = 0, minor = 2;
  // The overlay exists since Composite 0.3.
  overlayPossible_ = XCompositeQueryExtension(display_, &event, &error) &&
                     XCompositeQueryVersion(display_, &major, &minor) && (major > 0 || minor >= 3);
  compositor_ = XInternAtom(display_, ("_NET_WM_CM_S" + std::to_string(DefaultScreen(display_))).c_str(), False);
  // A compositing manager starting or ending is heard of at once.
  if (overlayPossible_ && XFixesQueryExtension(display_, &event, &error))
    XFixesSelectSelectionInput(display_, root_, compositor_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  shape_ = XShapeQueryExtension(display_, &event, &error);
  for (const Placed& p : windows_) {
    CountAsOwnWindow(p.window);
    if (shape_) XShapeSelectInput(display_, p.window, ShapeNotifyMask);
  }
  // Every map, restack, move and destruction among the top-level windows, and
  // the screen's own size.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, root_, &attributes);
  rootMask_ = attributes.your_event_mask;
  XSelectInput(display_, root_, rootMask_ | SubstructureNotifyMask | StructureNotifyMask);
  UseOverlay(overlayPossible_ && !XGetSelectionOwner(display_, compositor_));
  MakeBackdrop();
  look_ = true;
  Keep();
}

void X11ScreenLock::UseOverlay(bool use) {
  if (use == (overlay_ != 0)) return;
  if (use) {
    // Getting it maps it.
    overlay_ = XCompositeGetOverlayWindow(display_, root_);
    parent_ = overlay_;
    // What maps, restacks or is made in it is heard of as among the root's children.
    XSelectInput(display_, overlay_, SubstructureNotifyMask | StructureNotifyMask);
    if (shape_) XShapeSelectInput(display_, overlay_, ShapeNotifyMask);
    look_ = true;
    return;
  }
  // Back where SDL made them, so that letting go of the overlay (which unmaps it) leaves them shown.
  parent_ = root_;
  if (backdrop_) XReparentWindow(display_, backdrop_, root_, 0, 0);
  for (const Placed& p : windows_) XReparentWindow(display_, p.window, root_, p.x, p.y);
  if (obscurer_) XDestroyWindow(display_, obscurer_);
  obscurer_ = 0;
  XSelectInput(display_, overlay_, NoEventMask);
  if (shape_) XShapeSelectInput(display_, overlay_, NoEventMask);
  XCompositeReleaseOverlayWindow(display_, root_);
  overlay_ = 0;
  look_ = true;
}

void X11ScreenLock::Stop() {
  if (!display_) return;
  XSelectInput(display_, root_, rootMask_);
  UseOverlay(false);
  XDestroyWindow(display_, backdrop_);
  backdrop_ = 0;
  XFlush(display_);
  display_ = nullptr;
  windows_.clear();
}

unsigned long X11ScreenLock::MakeBlackWindow(unsigned long parent) {
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes set{};
  set.override_redirect = True;
  set.background_pixel = BlackPixel(display_, screen);
  const Window w = XCreateWindow(display_, parent, 0, 0, unsigned(DisplayWidth(display_, screen)),
                                 unsigned(DisplayHeight(display_, screen)), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
  CountAsOwnWindow(w);
  XMapWindow(display_, w);
  return w;
}

void X11ScreenLock::MakeBackdrop() { backdrop_ = MakeBlackWindow(parent_); }

void X11ScreenLock::KeepObscurer(int width, int height) {
  XWindowAttributes a{};
  if (!obscurer_ || !XGetWindowAttributes(display_, obscurer_, &a)) {
    obscurer_ = MakeBlackWindow(root_);
    return;
  }
  if (ParentOf(obscurer_) != root_) XReparentWindow(display_, obscurer_, root_, 0, 0);
  if (a.x != 0 || a.y != 0 || a.width != width || a.height != height || a.border_width)
    XMoveResizeWindow(display_, obscurer_, 0, 0, unsigned(width), unsigned(height));
  if (a.map_state == IsUnmapped) XMapWindow(display_, obscurer_);
  Unshape(obscurer_);
  Window rootOf = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display_, root_, &rootOf, &parent, &children, &count)) {
    const bool top = count > 0 && children[count - 1] == obscurer_;
    if (children) XFree(children);
    if (!top) XRaiseWindow(display_, obscurer_);
  }
}

void X11ScreenLock::Replace(unsigned long gone, unsigned long now) {
  for (Placed& p : windows_)
    if (p.window == gone) p.window = now;
  CountAsOwnWindow(now);
  if (shape_) XShapeSelectInput(display_, now, ShapeNotifyMask);
  look_ = true;
}

unsigned long X11ScreenLock::ParentOf(unsigned long window) const {
  Window parent = 0, rootOf = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, window, &rootOf, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

void X11ScreenLock::Unshape(unsigned long window) {
  // A compositing manager empties the overlay's shape to hide it (metacity
  // does as it ends): then nothing in it shows. Any client may shape ours.
  Bool bounding = False, clip = False;
  int x = 0, y = 0, cx = 0, cy = 0;
  unsigned w = 0, h = 0, cw = 0, ch = 0;
  if (!shape_ || !XShapeQueryExtents(display_, window, &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch))
    return;
  if (bounding) XShapeCombineMask(display_, window, ShapeBounding, 0, 0, None, ShapeSet);
  if (clip) XShapeCombineMask(display_, window, ShapeClip, 0, 0, None, ShapeSet);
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
  look_ = false;
  nextLook_ = now + LookInterval;
  // A compositing manager paints its picture of the root's children over the
  // overlay's (it is what it draws in): with one running, the saver's windows
  // are among those children, on top, where its picture shows them.
  UseOverlay(overlayPossible_ && !XGetSelectionOwner(display_, compositor_));

  // The backdrop: there, mapped, as large as the screen.
  XWindowAttributes root{};
  XGetWindowAttributes(display_, root_, &root);
  XWindowAttributes a{};
  // The overlay: mapped and as large as the screen (anyone may unmap or move it).
  if (overlay_ && XGetWindowAttributes(display_, overlay_, &a)) {
    if (a.x != 0 || a.y != 0 || a.width != root.width || a.height != root.height)
      XMoveResizeWindow(display_, overlay_, 0, 0, unsigned(root.width), unsigned(root.height));
    if (a.map_state == IsUnmapped) XMapWindow(display_, overlay_);
    Unshape(overlay_);
    KeepObscurer(root.width, root.height);
  }
  if (!XGetWindowAttributes(display_, backdrop_, &a)) {
    MakeBackdrop();
  } else {
    if (ParentOf(backdrop_) != parent_) XReparentWindow(display_, backdrop_, parent_, 0, 0);
    if (a.x != 0 || a.y != 0 || a.width != root.width || a.height != root.height || a.border_width)
      XMoveResizeWindow(display_, backdrop_, 0, 0, unsigned(root.width), unsigned(root.height));
    if (a.map_state == IsUnmapped) XMapWindow(display_, backdrop_);
    Unshape(backdrop_);
  }
  // The saver's windows: there, mapped, where they belong, out of the window manager's hands.
  for (const Placed& p : windows_) {
    if (!XGetWindowAttributes(display_, p.window, &a)) {
      repair.destroyed.push_back(p.window);
      continue;
    }
    if (!a.override_redirect) {
      XSetWindowAttributes set{};
      set.override_redirect = True;
      XChangeWindowAttributes(display_, p.window, CWOverrideRedirect, &set);
    }
    Unshape(p.window);
    if (const unsigned long parent = ParentOf(p.window); parent && parent != parent_)
      XReparentWindow(display_, p.window, parent_, p.x, p.y);
    if (a.x != p.x || a.y != p.y || a.width != p.width || a.height != p.height || a.border_width) {
      XSetWindowBorderWidth(display_, p.window, 0);
      XMoveResizeWindow(display_, p.window, p.x, p.y, unsigned(p.width), unsigned(p.height));
    }
    if (a.map_state != IsViewable) {
      XMapWindow(display_, p.window);
      repair.remapped = true;
    }
  }
  // Above every other window (in the overlay, any a client put there): the backdrop, then the saver's windows on it.
  Window rootOf = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  bool beneath = false;
  if (XQueryTree(display_, parent_, &rootOf, &parent, &children, &count)) {
    // Bottom first: the backdrop, then only the saver's windows, every one of them.
    Window* lowest = std::find(children, children + count, backdrop_);
    beneath = size_t(children + count - lowest) != 1 + windows_.size() ||
              std::any_of(lowest, children + count, [&](Window w) { return !Ours(w); });
    if (children) XFree(children);
  }
  if (beneath) {
    XRaiseWindow(display_, backdrop_);
    for (const Placed& p : windows_) XRaiseWindow(display_, p.window);
  }
  XFlush(display_);
  return repair;
}
