#pragma once
// A second X client for window tests: it looks for the saver's window, maps
// windows of its own, tries the grabs another program would, and reads the
// stacking order and the focus.
// Xlib's Window and Display are named XWindow and XDisplay here: the
// platform layer has types of those names.
#define Window XWindow
#define Display XDisplay
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#undef Window
#undef Display

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/deadline.h"

class X11Client {
 public:
  // `overlayToo`: the windows looked for may live in the composite overlay
  // window (a protected saver's do). Looking there asks for the overlay,
  // which maps it for a moment when nobody holds it yet: under the pointer, a
  // move to an unprotected saver, which ends it.
  explicit X11Client(const std::string& display, bool overlayToo = false)
      : display_(XOpenDisplay(display.c_str())), overlayToo_(overlayToo) {
    // A window that went away between two questions is no reason to end the test.
    XSetErrorHandler([](XDisplay*, XErrorEvent*) { return 0; });
  }
  ~X11Client() {
    if (display_) XCloseDisplay(display_);
  }
  X11Client(const X11Client&) = delete;
  X11Client& operator=(const X11Client&) = delete;

  bool Connected() const { return display_ != nullptr; }
  void LookInOverlay(bool on) { overlayToo_ = on; }
  XDisplay* display() const { return display_; }
  XWindow Root() const { return DefaultRootWindow(display_); }

  // The first window, depth first, whose name is `name` (overlayToo: in the
  // composite overlay window if not among the root's children); 0 when none is.
  XWindow FindByName(const std::string& name) {
    if (const XWindow found = Find(Root(), name)) return found;
    const XWindow overlay = overlayToo_ ? Overlay() : 0;
    return overlay ? Find(overlay, name) : 0;
  }

  // The child of the root that holds `w` (a window manager's frame, or `w` itself).
  XWindow TopLevel(XWindow w) {
    for (;;) {
      XWindow root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return 0;
      if (children) XFree(children);
      if (parent == root) return w;
      w = parent;
    }
  }

  // Position of the top-level window holding `w` among the root's children,
  // bottom first; -1 when it is not there. The composite overlay window, which
  // the server keeps above them all, counts as one more on top.
  int StackIndex(XWindow w) {
    const XWindow top = TopLevel(w);
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    int index = -1;
    if (XQueryTree(display_, Root(), &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i)
        if (children[i] == top) index = int(i);
      if (children) XFree(children);
    }
    if (index < 0 && overlayToo_ && top && top == Overlay()) index = int(count);
    return index;
  }

  bool Viewable(XWindow w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable;
  }

  // True when another client holds the keyboard (our own grab is refused).
  bool KeyboardHeldElsewhere() {
    const int r = XGrabKeyboard(display_, Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (r == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return r == AlreadyGrabbed || r == GrabFrozen;
  }
  bool PointerHeldElsewhere() {
    const int r = XGrabPointer(display_, Root(), False, ButtonPressMask, GrabModeAsync,
                               GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return r == AlreadyGrabbed || r == GrabFrozen;
  }

  // A managed top-level window that counts the keys it receives; `above`
  // asks the window manager to keep it above others, as top-most windows do.
  XWindow MapWindow(const std::string& name, int x, int y, int w, int h, bool above = false) {
    const XWindow win = XCreateSimpleWindow(display_, Root(), x, y, unsigned(w), unsigned(h), 0, 0,
                                           WhitePixel(display_, DefaultScreen(display_)));
    XStoreName(display_, win, name.c_str());
    XSelectInput(display_, win, KeyPressMask | StructureNotifyMask);
    if (above) {
      Atom state = XInternAtom(display_, "_NET_WM_STATE_ABOVE", False);
      XChangeProperty(display_, win, XInternAtom(display_, "_NET_WM_STATE", False), XA_ATOM, 32,
                      PropModeReplace, reinterpret_cast<unsigned char*>(&state), 1);
    }
    XMapRaised(display_, win);
    XSync(display_, False);
    return win;
  }

  // Waits until `w` shows, framed by the window manager when one runs. A map
  // asked for while it was still starting can go unheard, so it is repeated.
  bool WaitManaged(XWindow w, double seconds) {
    int turns = 0;
    return WaitUntil(
        [&] {
          if (++turns % 25 == 0) {
            XMapRaised(display_, w);
            XSync(display_, False);
          }
          return Viewable(w) && (TopLevel(w) != w || !WindowManagerRuns());
        },
        seconds);
  }

  // Key presses that reached `w` since the last call.
  int TakeKeyPresses(XWindow w) {
    int n = 0;
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type == KeyPress && e.xkey.window == w) ++n;
    }
    return n;
  }

  XWindow Focus() {
    XWindow focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
  }

  // A window of one colour (0xRRGGBB on a TrueColor screen) that counts the
  // keys and clicks it receives; an override-redirect one is out of any window
  // manager's hands, as notifications and tooltips are.
  XWindow MapColoured(int x, int y, int w, int h, unsigned long rgb, bool overrideRedirect) {
    XSetWindowAttributes set{};
    set.override_redirect = overrideRedirect ? True : False;
    set.background_pixel = rgb;
    set.event_mask = KeyPressMask | ButtonPressMask;
    const XWindow win = XCreateWindow(display_, Root(), x, y, unsigned(w), unsigned(h), 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel | CWEventMask, &set);
    XMapRaised(display_, win);
    XSync(display_, False);
    return win;
  }

  // Every window named `name`, depth first, among the root's children and
  // then (overlayToo) in the composite overlay window, which the root's list leaves out.
  std::vector<XWindow> FindAllByName(const std::string& name) {
    std::vector<XWindow> found;
    FindAll(Root(), name, found);
    if (const XWindow overlay = overlayToo_ ? Overlay() : 0) FindAll(overlay, name, found);
    return found;
  }

  // The composite overlay window while another client holds it (a lock, a
  // compositing manager), else 0. Asking for it holds it: let go at once, so
  // that it stays mapped only as long as the others hold it.
  XWindow Overlay() {
    int event = 0, error = 0;
    if (!XCompositeQueryExtension(display_, &event, &error)) return 0;
    const XWindow overlay = XCompositeGetOverlayWindow(display_, Root());
    XCompositeReleaseOverlayWindow(display_, Root());
    XSync(display_, False);
    return Viewable(overlay) ? overlay : 0;
  }

  // The place of `w` on the screen; false when it is gone.
  bool Place(XWindow w, int& x, int& y, int& width, int& height) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(display_, w, &a)) return false;
    XWindow child = 0;
    XTranslateCoordinates(display_, w, Root(), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
    return true;
  }

  // An EWMH request, as pagers and scripts send them: a client message to the
  // root about `w`, for the window manager.
  void AskWindowManager(XWindow w, const char* type, long d0, long d1 = 0, long d2 = 0) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = d0;
    e.xclient.data.l[1] = d1;
    e.xclient.data.l[2] = d2;
    XSendEvent(display_, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display_, False);
  }

  // WM_DELETE_WINDOW sent to `w` itself, as a window manager's close button does.
  void AskToClose(XWindow w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XSync(display_, False);
  }

  // True when some client manages the screen's windows (any window manager,
  // EWMH or not): it holds the root's substructure redirection.
  bool RedirectionHeld() {
    XDisplay* probe = XOpenDisplay(DisplayString(display_));
    if (!probe) return false;
    static bool refused;
    refused = false;
    auto old = XSetErrorHandler([](XDisplay*, XErrorEvent* e) {
      if (e->error_code == BadAccess) refused = true;
      return 0;
    });
    XSelectInput(probe, DefaultRootWindow(probe), SubstructureRedirectMask);
    XSync(probe, False);
    XSetErrorHandler(old);
    XCloseDisplay(probe);
    return refused;
  }

  // True when the root shows a window manager's check window (EWMH).
  bool WindowManagerRuns() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool has = XGetWindowProperty(display_, Root(), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data) == Success &&
                     count == 1;
    if (data) XFree(data);
    return has;
  }

 private:
  XWindow Find(XWindow w, const std::string& name) {
    // The name's bytes whatever its encoding says: ours are plain ASCII.
    XTextProperty own{};
    if (XGetWMName(display_, w, &own) && own.value) {
      const bool match = name == std::string(reinterpret_cast<char*>(own.value), own.nitems);
      XFree(own.value);
      if (match) return w;
    }
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XWindow found = 0;
    if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) found = Find(children[i], name);
      if (children) XFree(children);
    }
    return found;
  }

  void FindAll(XWindow w, const std::string& name, std::vector<XWindow>& found) {
    XTextProperty own{};
    if (XGetWMName(display_, w, &own) && own.value) {
      if (name == std::string(reinterpret_cast<char*>(own.value), own.nitems)) found.push_back(w);
      XFree(own.value);
    }
    XWindow root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, w, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count; ++i) FindAll(children[i], name, found);
      if (children) XFree(children);
    }
  }

  XDisplay* display_;
  bool overlayToo_;
};

