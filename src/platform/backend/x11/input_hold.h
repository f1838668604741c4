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
// A full-screen protected saver's windows are override-redirect and kept by
// X11ScreenLock (screen_lock.h), which hears every X event through this hold.
// A windowed one stays a managed window, top-most through _NET_WM_STATE_ABOVE:
// whatever covers it is answered by raising it again, and the grabs keep every
// key and click, the manager's own bindings included, with the saver.
//
// Every other master keyboard and pointer (xinput create-master) is held too,
// through XInput 2 on a connection of the hold's own, and a master made later
// as soon as the server says so: what is typed or clicked with one goes to the
// saver's window, which drops it.
#include <chrono>
#include <vector>

struct SDL_Window;
union SDL_Event;
struct _XDisplay;
class X11ScreenLock;

class X11InputHold {
 public:
  // False when the window is not an X11 window (another SDL video driver).
  bool Attach(SDL_Window* window);
  void Start();
  void Stop();
  // The saver's window was made again (the old one destroyed): held as the old one was.
  void Reattach(SDL_Window* window);
  // The window was mapped again: the grabs went with the unmapping.
  void Retake();
  // Every X event is passed on to `lock` too (null: none).
  void PassEventsTo(X11ScreenLock* lock) { lock_ = lock; }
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
  void SelectEvents();
  // The connection for the other masters, hearing of new ones; false without XInput 2.
  bool OpenMastersConnection();
  // Grabs every master but the core pair (held by the saver's own connection).
  void GrabOtherMasters();
  // Reads what that connection heard: a master made or gone means another look.
  void ReadMastersConnection();
  void UngrabOtherMasters();

  SDL_Window* window_ = nullptr;
  _XDisplay* display_ = nullptr;  // the X connection SDL opened
  unsigned long xwindow_ = 0;     // the window's X id
  long eventMask_ = 0;            // what SDL asked to hear about the window
  bool holding_ = false;
  int rawEventsBefore_ = 0;  // whether SDL passed on raw X events before the hold
  bool grabbed_ = false;
  bool refusalReported_ = false;  // since the grabs were last held
  bool regrab_ = false;           // SDL may have let go: grab again outside Notice
  bool noticing_ = false;
  bool raise_ = false;
  bool map_ = false;
  X11ScreenLock* lock_ = nullptr;
  Clock::time_point nextCheck_{};
  _XDisplay* masters_ = nullptr;  // the connection holding the other masters
  int xiOpcode_ = 0;
  std::vector<int> heldMasters_;  // the device ids grabbed through it at the last look
};
