#pragma once
// A real window: full-screen on the current display or a desktop window,
// showing the indexed display through its colour table in the window surface.
#include <array>
#include <chrono>
#include <deque>

#include "platform/backend/backend.h"
#include "platform/backend/present_pacing.h"
#include "platform/backend/presenter.h"
#include "platform/backend/x11/input_hold.h"

struct SDL_Window;
union SDL_Event;

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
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
  bool EndRun(const StateDumpBuilder&) override { return true; }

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
  // Turns one SDL event into ours; false for events that are not input.
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  // Sleeps until an SDL event waits or `until`; false when the time ran out.
  bool WaitForSdlEvent(Clock::time_point until, bool forever);

  SDL_Window* window_ = nullptr;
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
  PixelLookup lookup_{};
  std::array<RGBColour, 256> lookupMadeFrom_{};
  X11InputHold hold_;  // while protected on X11
  bool x11_ = false;
};
