#pragma once
// Presentations at most once per display refresh: one that comes early is
// kept and shown when it falls due, while the backend sleeps for input, so
// frames follow the display instead of burning a core.
#include <chrono>
#include <functional>

class PresentPacing {
 public:
  using Clock = std::chrono::steady_clock;
  // `show` puts the display on the screen. `wait(until, forever)` sleeps until
  // something waits for the loop (true) or `until` has passed (false).
  PresentPacing(std::function<void()> show, std::function<bool(Clock::time_point, bool)> wait)
      : show_(std::move(show)), wait_(std::move(wait)) {}

  // One display refresh.
  void SetInterval(Clock::duration interval) { interval_ = interval; }
  Clock::duration Interval() const { return interval_; }

  // Shows now when due, else keeps the frame for later.
  void Present();
  // Shows now, whatever the pacing.
  void PresentNow();
  // A kept frame is no longer to be shown (the display it drew changed).
  void Drop() { pending_ = false; }
  // Sleeps until input waits or timeoutMs have passed (-1: no limit),
  // showing a kept frame when it falls due.
  void WaitEvent(int timeoutMs);
  // Sleeps until the next presentation is due, or less when input comes.
  void WaitUntilPresentDue();

 private:
  void PresentIfDue();

  std::function<void()> show_;
  std::function<bool(Clock::time_point, bool)> wait_;
  Clock::duration interval_ = std::chrono::microseconds(16667);
  Clock::time_point lastPresent_{};
  bool pending_ = false;
};
