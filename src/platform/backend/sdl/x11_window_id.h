#pragma once
// The X window behind an SDL window, for another process to draw into. Apart
// from the backend, as X's headers clash with the platform's Windows names.
struct SDL_Window;

// 0 when the window is not an X window.
unsigned long X11WindowOf(SDL_Window* window);
// The X connection SDL opened, through one of its windows; null when not X.
struct _XDisplay* X11DisplayOf(SDL_Window* window);
