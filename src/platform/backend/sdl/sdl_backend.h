#pragma once
// A real window: full-screen on the current display or a desktop window,
// showing the indexed display through its colour table in the window surface.
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/monitor_copies.h"
#include "platform/backend/monitors.h"
#include "platform/backend/present_pacing.h"
#include "platform/backend/presenter.h"
#include "platform/backend/x11/input_hold.h"

struct SDL_Window;
union SDL_Event;

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  // copyArguments: the command line of a copy on another monitor.
  explicit SdlBackend(CopyArguments copyArguments) : copies_(std::move(copyArguments)) {}
  ~SdlBackend() override;

  bool Open(const BackendOptions& options, std::string& error) override;
  void Show() override;
  void BeginFrame() override {}
  bool PollEvent(InputEvent& event) override;
  void Present() override { pacing_.Present(); }
  void WaitEvent(int timeoutMs) override { pacing_.WaitEvent(timeoutMs); }
  void WaitUntilPresentDue() override { pacing_.WaitUntilPresentDue(); }
  void EndFrame() override {}
  bool Finished() const override { return false; }
  POINT CursorPos() override;
  void SetCursorVisible(bool visible) override;
  void SetTopmost() override;
  void SetTitle(const std::string& title) override;
  int MessageBoxNative(const MessageBoxRequest& box) override;
  void GrabInput(bool grab) override;
  // Ends the other monitors' copies.
  bool EndRun(const StateDumpBuilder&) override;

  // Shows what changed now, whatever the pacing (benchmarks).
  void PresentNow() { pacing_.PresentNow(); }
  // Shows all of the display now, through the current table: the window lost its picture.
  void PresentAll();
  // Presentations made so far (tests, benchmarks).
  int64_t Presentations() const { return presentations_; }
  // How the window's picture was kept up to date (tests, benchmarks).
  const Presenter& Presentation() const { return presenter_; }
  // Milliseconds between presentations: one display refresh.
  double PresentIntervalMs() const;

 private:
  using Clock = PresentPacing::Clock;
  // What changed of the display into the window surface, through the colour table.
  void ShowDisplay();
  // A hidden window on every monitor but the primary, in the X visual given.
  bool OpenOtherMonitors(const std::string& title, unsigned long visual, std::string& error);
  // Turns one SDL event into ours; false for events that are not input.
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  // A pointer event's position in the display: `windowId` the window it came to,
  // (x, y) its position in that window.
  void SetPointer(InputEvent& event, uint32_t windowId, int x, int y) const;
  // Sleeps until an SDL event waits or `until`; false when the time ran out.
  bool WaitForSdlEvent(Clock::time_point until, bool forever);

  SDL_Window* window_ = nullptr;
  // The windows on the monitors the saver does not draw on itself, each with its copy.
  struct OtherWindow {
    SDL_Window* window;
    int x, y;  // its place on the screen
  };
  bool onMonitor_ = false;          // placed on one monitor of the list, not SDL's full screen
  int windowX_ = 0, windowY_ = 0;  // the saver's window's place, when on a monitor
  std::vector<OtherWindow> others_;
  MonitorCopies copies_;
  std::vector<MonitorRect> monitors_;
  int scale_ = 1;
  bool videoStarted_ = false;
  bool fullscreen_ = true;
  bool fullscreenPending_ = false;  // shown, full screen still to be asked for
  Presenter presenter_;
  PresentPacing pacing_{[this] { ShowDisplay(); },
                        [this](Clock::time_point until, bool forever) { return WaitForSdlEvent(until, forever); },
                        ColourChangeDue(presenter_)};
  bool quitPending_ = false;
  uint16_t keyMods_ = 0;  // SDL modifiers as of the last key event translated
  int64_t presentations_ = 0;
  uint32_t targetFormat_ = 0;
  PixelLookupCache lookup_;
  X11InputHold hold_;  // while protected on X11
  bool x11_ = false;
};
