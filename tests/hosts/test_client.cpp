/*
 * Runs the tests' window operations over one Xlib connection, which the constructor opens and the
 * destructor closes; the operations use it without a check, so Connected() has to hold first.
 * Calls that make, resize or destroy a window end in XSync, which waits until the server has
 * handled the request, so another process can work with the result at once.
 */
#include "hosts/test_client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
::Display* X(void* d) { return static_cast<::Display*>(d); }
}  // namespace

TestClient::TestClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

TestClient::~TestClient() {
  if (display_) XCloseDisplay(X(display_));
}

unsigned long TestClient::Root() const { return DefaultRootWindow(X(display_)); }

unsigned long TestClient::MakeWindow(int width, int height, int x, int y) {
  ::Display* d = X(display_);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), x, y, unsigned(width),
                                       unsigned(height), 0, 0, BlackPixel(d, DefaultScreen(d)));
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

unsigned long TestClient::MakeWindowOfDepth(int width, int height, int depth) {
  ::Display* d = X(display_);
  XVisualInfo info{};
  if (!XMatchVisualInfo(d, DefaultScreen(d), depth, TrueColor, &info)) return 0;
  XSetWindowAttributes a{};
  // A window whose depth differs from its parent's cannot inherit the parent's colormap or border:
  // without a colormap for this visual and a border pixel of its own, XCreateWindow would end in
  // BadMatch.
  a.colormap = XCreateColormap(d, DefaultRootWindow(d), info.visual, AllocNone);
  a.border_pixel = 0;
  a.background_pixel = 0;
  const Window w = XCreateWindow(d, DefaultRootWindow(d), 0, 0, unsigned(width), unsigned(height), 0,
                                 depth, InputOutput, info.visual,
                                 CWColormap | CWBorderPixel | CWBackPixel, &a);
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

bool TestClient::CanGrabKeyboard(unsigned long window) {
  ::Display* d = X(display_);
  // Another client's grab is not the only cause of failure: a window that is not viewable gives
  // GrabNotViewable, so pass a mapped one.
  const int result = XGrabKeyboard(d, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return result == GrabSuccess;
}

void TestClient::Resize(unsigned long window, int width, int height) {
  XResizeWindow(X(display_), window, unsigned(width), unsigned(height));
  XSync(X(display_), False);
}

void TestClient::Destroy(unsigned long window) {
  XDestroyWindow(X(display_), window);
  XSync(X(display_), False);
}

std::vector<uint32_t> TestClient::Pixels(unsigned long window, int& width, int& height) {
  ::Display* d = X(display_);
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, window, &a)) return {};
  XImage* image = XGetImage(d, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!image) return {};
  // The size is written only once the image is in hand; with an empty result the caller's width
  // and height keep their old values.
  width = a.width;
  height = a.height;
  std::vector<uint32_t> pixels(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[size_t(y) * width + x] = uint32_t(XGetPixel(image, x, y));
  XDestroyImage(image);
  return pixels;
}

long TestClient::AllEventMasks(unsigned long window) {
  XWindowAttributes a{};
  // -1 marks a failed query; read as a mask it has every bit set, so compare with it before
  // testing bits.
  if (!XGetWindowAttributes(X(display_), window, &a)) return -1;
  return a.all_event_masks;
}

std::vector<unsigned long> TestClient::RootChildren() {
  ::Display* d = X(display_);
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  std::vector<unsigned long> out;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
    out.assign(children, children + n);
    XFree(children);
  }
  return out;
}
