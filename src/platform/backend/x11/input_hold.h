#pragma once
// While the protected saver holds input on X11: keyboard and pointer grabbed
// by the saver's window itself, the window kept mapped, on top and focused,
// and whatever a window manager or another client takes back re-taken at once.
//
// SDL's own grab is no use here: SDL lets go of the grabs whenever the focus
// moves or the pointer crosses the window's edge, which any newly mapped
// window can arrange. So while holding, SDL hears of neither, and the grabs
// are asked of X directly.
//
// The window stays a managed one, top-most through _NET_WM_STATE_ABOVE and
// full-screen, which every EWMH window manager honours in its own stacking.
// An override-redirect window would be out of the manager's reach, but also
// out of its focus handling, would have to be chosen before the window exists
// (before the settings say whether a password is asked), and is still covered
// by any newer override-redirect window. So whatever covers the saver is
// answered by raising it again, and the grabs keep every key and click, the
// manager's own bindings included, with the saver.
#include <chrono>

struct SDL_Window;
union SDL_Event;
struct _XDisplay;

class X11InputHold {
 public:
  // False when the window is not an X11 window (another SDL video driver).
  bool Attach(SDL_Window* window);
  void Start();
  void Stop();
  // With every SDL event while holding, as SDL reads it: takes back what was lost.
  void Notice(const SDL_Event& event);
  // Every loop turn and wait slice while holding: takes back what was lost,
  // and checks the grabs now and then in case a loss went unnoticed.
  void Keep();
  // Whether input is held now: a wait must come back now and then for Keep.
  bool Holding() const { return holding_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool Grab();

  SDL_Window* window_ = nullptr;
  _XDisplay* display_ = nullptr;  // the X connection SDL opened
  unsigned long xwindow_ = 0;     // the window's X id
  long eventMask_ = 0;            // what SDL asked to hear about the window
  bool holding_ = false;
  bool grabbed_ = false;
  bool raise_ = false;
  bool map_ = false;
  Clock::time_point nextCheck_{};
};
