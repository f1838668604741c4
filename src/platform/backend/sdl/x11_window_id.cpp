/*
 * Asks SDL for the X handles behind a window or event and answers a neutral value where SDL does
 * not run on X. X11PointerOnScreen gets its connection from X11DisplayOf.
 */
#include "platform/backend/sdl/x11_window_id.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the struct the caller has, so it must be filled
  // in first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

_XDisplay* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

int X11ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
  return ConnectionNumber(info.info.x11.display);
}

bool X11PointerOnScreen(SDL_Window* window, int& x, int& y) {
  _XDisplay* display = X11DisplayOf(window);
  if (!display) return false;
  Window root, child;
  int windowX, windowY;
  unsigned mask;
  // Also false with the pointer on another X screen.
  return XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                       &mask);
}

const XEvent* X11EventOf(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return nullptr;
  // Points into SDL's own message: not to be kept.
  return &event.syswm.msg->msg.x11.event;
}
