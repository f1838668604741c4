#pragma once
// The X window and connection behind an SDL window, for another process to
// draw into and for round trips of our own. Apart from the backend, as X's
// headers clash with the platform's Windows names.
struct SDL_Window;
struct _XDisplay;

// 0 when the window is not an X window.
unsigned long X11WindowOf(SDL_Window* window);
// The X connection the window was made on; null when it is not an X window.
_XDisplay* X11DisplayOf(SDL_Window* window);
