#pragma once
// The browser: the indexed display shown in the page's canvas (in the
// screen's own pixels, at --scale's rule), presented at
// the browser's refresh (requestAnimationFrame), input from the page's key and
// pointer events, the browser's local time. Every wait gives the browser its
// turn: the program's own loops suspend there (Asyncify) and resume on the
// next frame or input, so the saver's structure stays as on the desktop.
#include <cstdint>
#include <vector>

#include "platform/backend/presenting_backend.h"

class WebBackend : public PresentingBackend {
 public:
  WebBackend();

  bool Open(const BackendOptions& options, std::string& error) override;
  bool PollEvent(InputEvent& event) override;
  // Paced by the browser's animation frames, not by the pacing of the desktop.
  void Present() override;
  void WaitEvent(int timeoutMs) override;
  void WaitUntilPresentDue() override;
  POINT CursorPos() override;
  void SetCursorVisible(bool visible) override;
  int MessageBoxNative(const MessageBoxRequest& box) override;

 private:
  // The canvas's pixels, kept between presentations.
  bool OpenTarget(PresentTarget& target) override;
  void PushTarget(const std::vector<PushRect>& rects, bool whole) override;
  // Waits for input, the next animation frame (when `frame`) or the timeout.
  void Wait(int timeoutMs, bool frame);
  void DrawIfDue();
  // Puts what changed of the display into the canvas.
  void Draw();

  int scale_ = 1;          // canvas pixels each way a display pixel takes
  bool frameDue_ = true;  // an animation frame came since the last drawing
  bool pending_ = false;  // a presentation waits for its frame
  std::vector<uint8_t> rgba_;
};
