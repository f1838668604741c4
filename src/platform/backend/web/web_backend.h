#pragma once
// The browser: the indexed display shown in the page's canvas (in the
// screen's own pixels, at --scale's rule), paced as on the desktop (60 frames
// a second, presentations at the chosen rate) on the browser's clock, input
// from the page's key and pointer events, the browser's local time. Every wait
// gives the browser its turn: the program's own loops suspend there (Asyncify)
// and resume on input or when the next frame is due, so the saver's structure
// stays as on the desktop.
#include <cstdint>
#include <vector>

#include "platform/backend/presenting_backend.h"

class WebBackend : public PresentingBackend {
 public:
  WebBackend();

  bool Open(const BackendOptions& options, std::string& error) override;
  bool PollEvent(InputEvent& event) override;
  POINT CursorPos() override;
  void SetCursorVisible(bool visible) override;
  int MessageBoxNative(const MessageBoxRequest& box) override;

 private:
  // The canvas's pixels, kept between presentations.
  bool OpenTarget(PresentTarget& target) override;
  void PushTarget(const std::vector<PushRect>& rects, bool whole) override;
  // Gives the browser its turn until input comes or `until`.
  bool WaitForInput(PresentPacing::TimePoint until, bool forever) override;

  int scale_ = 1;  // canvas pixels each way a display pixel takes
  std::vector<uint8_t> rgba_;
};
