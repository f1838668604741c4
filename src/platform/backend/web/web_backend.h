#pragma once
// The browser: the indexed display shown in the page's canvas, presented at
// the browser's refresh (requestAnimationFrame), input from the page's key and
// pointer events, the browser's local time. Every wait gives the browser its
// turn: the program's own loops suspend there (Asyncify) and resume on the
// next frame or input, so the saver's structure stays as on the desktop.
#include <cstdint>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/presenter.h"

class WebBackend : public Backend {
 public:
  bool Open(const BackendOptions& options, std::string& error) override;
  void Show() override {}
  void BeginFrame() override {}
  bool PollEvent(InputEvent& event) override;
  void Present() override;
  void WaitEvent(int timeoutMs) override;
  void WaitUntilPresentDue() override;
  void EndFrame() override {}
  bool Finished() const override { return false; }
  POINT CursorPos() override;
  void SetCursorVisible(bool visible) override;
  void SetTopmost() override {}
  void SetTitle(const std::string&) override {}
  int MessageBoxNative(const MessageBoxRequest& box) override;
  void GrabInput(bool) override {}
  bool EndRun(const StateDumpBuilder&) override { return true; }

 private:
  // Waits for input, the next animation frame (when `frame`) or the timeout.
  void Wait(int timeoutMs, bool frame);
  void DrawIfDue();
  // Puts what changed of the display into the canvas.
  void Draw();

  bool frameDue_ = true;  // an animation frame came since the last drawing
  bool pending_ = false;  // a presentation waits for its frame
  Presenter presenter_;
  std::vector<uint8_t> rgba_;  // the canvas's pixels, kept between presentations
};
