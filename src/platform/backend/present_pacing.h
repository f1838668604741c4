#pragma once
// Presentations at most once per display refresh: one that comes early is
// kept and shown when it falls due, while the backend sleeps for input, so
// frames follow the display instead of burning a core.
#include <chrono>
#include <functional>

#include "platform/backend/presenter.h"

class PresentPacing {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  // Where the pacing reads the time and how it sleeps. `wait(until, forever)`
  // sleeps until something waits for the loop (true) or `until` has passed
  // (false; never, when `forever`). A backend's wait is its own wait for
  // input; tests give a clock that moves only when they say.
  struct Timing {
    std::function<TimePoint()> now = [] { return Clock::now(); };
    std::function<bool(TimePoint until, bool forever)> wait;
  };
  // `ownDue(due)`, when given, answers whether a presentation of its own is
  // due at `due` even with no frame kept (a colour change still to be shown).
  using OwnDue = std::function<bool(TimePoint& due)>;
  // `show` puts the display on the screen.
  PresentPacing(std::function<void()> show, Timing timing, OwnDue ownDue = {})
      : show_(std::move(show)), timing_(std::move(timing)), ownDue_(std::move(ownDue)) {}

  // One display refresh.
  void SetInterval(Clock::duration interval) { interval_ = interval; }
  Clock::duration Interval() const { return interval_; }

  // Shows now when due, else keeps the frame for later.
  void Present();
  // Shows now, whatever the pacing.
  void PresentNow();
  // A kept frame is no longer to be shown (the display it drew changed).
  void Drop() { pending_ = false; }
  // The next presentation comes at once, whenever the last one was.
  void Restart() { lastPresent_ = TimePoint{}; }
  // When the presentation under way (or the last one) began.
  TimePoint LastPresent() const { return lastPresent_; }
  // Sleeps until input waits or timeoutMs have passed (-1: no limit),
  // showing a kept frame when it falls due.
  void WaitEvent(int timeoutMs);
  // Sleeps until the next presentation is due, or less when input comes.
  void WaitUntilPresentDue();

 private:
  // When the next presentation is due, if one waits (a frame, or its own).
  bool NextDue(TimePoint& due) const;
  void PresentIfDue();

  std::function<void()> show_;
  Timing timing_;
  OwnDue ownDue_;
  Clock::duration interval_ = std::chrono::microseconds(16667);
  TimePoint lastPresent_{};
  bool pending_ = false;
};

// Seconds since the clock's epoch, as the presenter counts time.
double SecondsOf(PresentPacing::TimePoint time);

// A presenter's colour change still waiting is shown by a presentation of its own.
PresentPacing::OwnDue ColourChangeDue(const Presenter& presenter);
