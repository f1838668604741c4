#pragma once
// While the protected saver holds input on X11: keyboard and pointer grabbed
// by the saver's window itself, the window kept mapped, on top and focused,
// and whatever a window manager or another client takes back re-taken at once.
//
// SDL's own grab is no use for this: SDL lets go of it whenever the window
// loses the focus, which any newly mapped window can arrange.
#include <chrono>

struct SDL_Window;
union SDL_Event;

class X11InputHold {
 public:
  // False when the window is not an X11 window (another SDL video driver).
  bool Attach(SDL_Window* window);
  void Start();
  void Stop();
  bool Holding() const { return holding_; }
  // With every SDL event while holding, as SDL reads it: takes back what was lost.
  void Notice(const SDL_Event& event);
  // Every loop turn and wait slice while holding: takes back what was lost,
  // and checks the grabs now and then in case a loss went unnoticed.
  void Keep();

 private:
  using Clock = std::chrono::steady_clock;
  bool Grab();

  SDL_Window* window_ = nullptr;
  void* display_ = nullptr;  // the X connection SDL opened
  unsigned long xwindow_ = 0;
  bool holding_ = false;
  bool grabbed_ = false;
  bool raise_ = false;
  bool map_ = false;
  Clock::time_point nextCheck_{};
};
