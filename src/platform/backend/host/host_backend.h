#pragma once
// Host mode: the display drawn into a window a screen-saver host made (the X
// screen-saver daemon's, xsecurelock's, a preview pane), through plain Xlib
// with MIT-SHM where the server can read our memory. It reads no input, grabs
// nothing, shows no window of its own; SIGTERM, SIGINT and SIGHUP end the run,
// SIGUSR1 is ignored; the window's size changes reach the saver as display
// changes; its destruction ends the run with code 1. Only what changed is
// pushed (the presenter), all of it again when the window lost its picture.
#include <memory>

#include "platform/backend/backend.h"
#include "platform/backend/present_pacing.h"
#include "platform/backend/presenter.h"

class HostWindow;

class HostBackend : public Backend {
 public:
  // Draws into `window` (0: the root window) once opened.
  explicit HostBackend(unsigned long window);
  ~HostBackend() override;

  bool Open(const BackendOptions& options, std::string& error) override;
  void Show() override {}  // the host shows its window
  void BeginFrame() override {}
  bool PollEvent(InputEvent& event) override;
  void Present() override { pacing_.Present(); }
  void WaitEvent(int timeoutMs) override { pacing_.WaitEvent(timeoutMs); }
  void WaitUntilPresentDue() override { pacing_.WaitUntilPresentDue(); }
  void EndFrame() override {}
  bool Finished() const override { return false; }
  POINT CursorPos() override { return POINT{0, 0}; }  // the pointer is the host's
  void SetCursorVisible(bool) override {}
  void SetTopmost() override {}
  void SetTitle(const std::string&) override {}
  // No box over the host's window: the message goes to stderr and the default answers.
  int MessageBoxNative(const MessageBoxRequest& box) override;
  void GrabInput(bool) override {}
  bool EndRun(const StateDumpBuilder&) override { return true; }

  // Shows the display now, whatever the pacing (benchmarks).
  void PresentNow() { pacing_.PresentNow(); }
  int64_t Presentations() const { return presentations_; }
  // How the window's picture was kept up to date (benchmarks).
  const Presenter& Presentation() const { return presenter_; }

 private:
  using Clock = PresentPacing::Clock;
  // The display into the window, through the colour table.
  void ShowDisplay();
  // Reads the server's news; true when a display change waits for PollEvent.
  bool ReadWindowChanges();
  // Sleeps until the server sends something, a signal comes or `until`;
  // false when the time ran out.
  bool WaitForNews(Clock::time_point until, bool forever);

  std::unique_ptr<HostWindow> window_;
  unsigned long windowId_ = 0;
  int depth_ = 0;  // bits per pixel the saver measures
  int scale_ = 1;  // window pixels each way a display pixel takes
  Presenter presenter_;
  PresentPacing pacing_{[this] { ShowDisplay(); },
                        [this](Clock::time_point until, bool forever) { return WaitForNews(until, forever); },
                        ColourChangeDue(presenter_)};
  PixelLookupCache lookup_;
  bool quitPending_ = false;
  bool changePending_ = false;
  int64_t presentations_ = 0;
};
