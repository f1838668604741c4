#include "platform/backend/x11/black_background.h"

#include <X11/Xlib.h>

void SetBlackBackground(_XDisplay* display, unsigned long window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return;
  // In the screen's own visual black is the screen's black pixel; in another
  // (SDL's TrueColor or DirectColor pick) it is the pixel with no colour bits.
  const int screen = XScreenNumberOfScreen(a.screen);
  const unsigned long black = a.visual == DefaultVisual(display, screen) ? BlackPixel(display, screen) : 0;
  XSetWindowBackground(display, window, black);
}

void ClearX11Window(_XDisplay* display, unsigned long window) {
  XClearWindow(display, window);
  XFlush(display);
}
