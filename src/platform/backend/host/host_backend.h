#pragma once
// Host mode: the display drawn into a window a screen-saver host made (the X
// screen-saver daemon's, xsecurelock's, a preview pane), through plain Xlib
// with MIT-SHM where the server can read our memory. It reads no input, grabs
// nothing, shows no window of its own (the defaults); SIGTERM, SIGINT and
// SIGHUP end the run, SIGUSR1 is ignored; the window's size changes reach the
// saver as display changes; its destruction ends the run with code 1. Only
// what changed is pushed, all of it again when the window lost its picture.
// A message box without an owner goes to stderr (the default): there is no
// box to show over the host's window.
#include <memory>

#include "platform/backend/presenting_backend.h"

class HostWindow;
class X11RenderTarget;

class HostBackend : public PresentingBackend {
 public:
  // Draws into `window` (0: the root window) once opened.
  explicit HostBackend(unsigned long window);
  ~HostBackend() override;

  bool Open(const BackendOptions& options, std::string& error) override;
  bool PollEvent(InputEvent& event) override;

 private:
  bool OpenTarget(PresentTarget& target) override;
  void PushTarget(const std::vector<PushRect>& rects, bool whole) override;
  // Sleeps until the server sends something, a signal comes or `until`.
  bool WaitForInput(PresentPacing::TimePoint until, bool forever) override;
  // Reads the server's news; true when a display change waits for PollEvent.
  bool ReadWindowChanges();
  // At scale 2 and above the X server magnifies the 1x picture where it can
  // (XRender), and the window keeps no image of its size.
  void OpenMagnifier();

  std::unique_ptr<HostWindow> window_;
  std::unique_ptr<X11RenderTarget> magnifier_;
  unsigned long windowId_ = 0;
  int depth_ = 0;  // bits per pixel the saver measures
  int scale_ = 1;  // window pixels each way a display pixel takes
  bool changePending_ = false;
};
