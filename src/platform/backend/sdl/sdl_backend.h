#pragma once
// A real window: full-screen on the current display or a desktop window,
// showing the indexed display through its colour table in the window surface.
// Laid out by job, as SDL lays out its own drivers: the window and its
// presentation here, input in sdl_events.cpp, the message box in sdl_messagebox.cpp.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/backend/monitor_copies.h"
#include "platform/backend/monitors.h"
#include "platform/backend/presenting_backend.h"
#include "platform/backend/window_placement.h"
#include "platform/backend/x11/input_hold.h"
#include "platform/backend/x11/screen_lock.h"
#include "platform/backend/x11/visibility.h"

struct SDL_Surface;
struct SDL_Window;
union SDL_Event;

class SdlBackend : public PresentingBackend {
 public:
  SdlBackend() = default;
  // copyArguments: the command line of a copy on another monitor.
  explicit SdlBackend(CopyArguments copyArguments) : copies_(std::move(copyArguments)) {}
  ~SdlBackend() override;

  bool Open(const BackendOptions& options, std::string& error) override;
  void Show() override;
  bool PollEvent(InputEvent& event) override;
  POINT CursorPos() override;
  void SetCursorVisible(bool visible) override;
  void SetTopmost() override;
  void SetTitle(const std::string& title) override;
  int MessageBoxNative(const MessageBoxRequest& box) override;
  void GrabInput(bool grab) override;
  // Ends the other monitors' copies.
  bool EndRun(const StateDumpBuilder&) override;

 private:
  // The window surface, locked; false when there is none to present on.
  bool OpenTarget(PresentTarget& target) override;
  // Unlocks it and pushes what changed; the first drawn frame asks for full screen.
  void PushTarget(const std::vector<PushRect>& rects, bool whole) override;
  // Sleeps until an SDL event waits, a signal comes or `until`.
  bool WaitForInput(PresentPacing::TimePoint until, bool forever) override;
  // SDL's video with the hints the saver needs; false with the cause in `error`.
  bool StartVideo(std::string& error);
  // The saver's window as placed (displayIndex: the display under the
  // pointer, for a centred one), and those of the other monitors.
  bool OpenWindows(const WindowPlacement& place, int displayIndex, const std::string& title,
                   unsigned long visual, std::string& error);
  // A hidden window on every monitor but the primary.
  bool OpenOtherMonitors(std::string& error);
  // The saver's window as placed, hidden; null with SDL's error.
  SDL_Window* MakeSaverWindow();
  // A window on monitor `m`, hidden, in the screen's default visual; null with SDL's error.
  SDL_Window* MakeOtherWindow(const MonitorRect& m);
  // Shows another monitor's window black.
  void ShowOtherWindow(SDL_Window* window);
  // Every loop turn and wait slice: a copy that ended is reaped at once and
  // said on stderr; its monitor shows black.
  void CheckCopies();
  // Full screen and protected on X11: the windows kept as a lock keeps its own.
  void StartLock();
  // Every loop turn and wait slice while locked: the lock's repairs followed up.
  void KeepLock();
  // A window of the saver's was destroyed by another client: made again in its place.
  void RemakeWindow(unsigned long gone);
  // The saver's window on X11 watched for being seen, once made (again).
  void WatchVisibility();
  // Every loop turn once shown: presents only while the saver's window can be seen.
  void FollowVisibility();
  // Turns one SDL event into ours; false for events that are not input.
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  // A pointer event's position in the display: `windowId` the window it came to,
  // (x, y) its position in that window.
  void SetPointer(InputEvent& event, uint32_t windowId, int x, int y) const;
  // True while the pointer has not left its place on the screen at Show (X11 only).
  bool PointerStillResting();

  SDL_Window* window_ = nullptr;
  // The windows on the monitors the saver does not draw on itself, each with its copy.
  struct OtherWindow {
    SDL_Window* window;
    int x, y;  // its place on the screen
    int width, height;
    size_t monitor;   // its number among the monitors
    pid_t copy = -1;  // the copy drawing in it; -1: none
  };
  // Starts the copy drawing in another monitor's window.
  void StartCopy(OtherWindow& other);
  int windowX_ = 0, windowY_ = 0;  // the saver's window's place, when on a monitor
  std::vector<OtherWindow> others_;
  MonitorCopies copies_;
  std::vector<MonitorRect> monitors_;
  int scale_ = 1;
  bool videoStarted_ = false;
  bool fullscreenLater_ = false;    // full screen to be asked for once the first frame is shown
  bool windowManager_ = false;      // an X window manager runs
  bool fullscreenPending_ = false;  // shown, full screen still to be asked for
  SDL_Surface* locked_ = nullptr;   // the target of the presentation under way
  uint16_t keyMods_ = 0;  // SDL modifiers as of the last key event translated
  X11InputHold hold_;  // while protected on X11
  X11ScreenLock lock_;  // while protected and full screen on X11
  X11Visibility visibility_;  // of the saver's window, on X11
  bool followVisibility_ = false;  // shown on X11: what visibility_ says decides
  WindowPlacement place_;
  int displayIndex_ = 0;
  std::string title_;
  unsigned long visual_ = 0;  // the screen's default visual, for the other monitors' windows
  bool x11_ = false;
  bool wayland_ = false;  // SDL's video driver is Wayland's
  // Wayland tells a client where the pointer is only once it enters one of
  // the client's windows: that first position is the start, not a move.
  bool pointerEntered_ = false;
  bool entryMotionDue_ = false;  // the motion SDL sends with that entry is still to come
  // On X11 the pointer's place on the screen as the window was shown: while
  // it stays there, a motion is the window coming under it (mapped, placed by
  // the window manager), not a move.
  bool pointerResting_ = false;
  int restingX_ = 0, restingY_ = 0;
  int connection_ = -1;  // the X connection's descriptor, for the waits; -1: none
};
