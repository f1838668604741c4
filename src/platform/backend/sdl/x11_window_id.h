#pragma once
// The X window behind an SDL window, for another process to draw into, and
// its connection, for round trips of our own and for a wait that sleeps on it.
// Apart from the backend, as X's headers clash with the platform's Windows names.
struct SDL_Window;
struct _XDisplay;
union SDL_Event;
union _XEvent;

// 0 when the window is not an X window.
unsigned long X11WindowOf(SDL_Window* window);
// The X connection the window was made on; null when it is not an X window.
_XDisplay* X11DisplayOf(SDL_Window* window);
// The file descriptor of the X connection behind the window, readable when
// the server sent something; -1 when the window is not an X window.
int X11ConnectionOf(SDL_Window* window);
// Where the pointer is on the screen now, asked of the server (SDL's own
// answer may be a remembered one); false when the window is not an X window.
bool X11PointerOnScreen(SDL_Window* window, int& x, int& y);
// The X event an SDL_SYSWMEVENT carries; null for any other event.
const _XEvent* X11EventOf(const SDL_Event& event);
