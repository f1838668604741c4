#pragma once
// When frames run and when they are shown. The clock is stepped 60 frames a
// second whatever the display; the picture is shown `rate` times a second on a
// fixed grid of slots from the first frame, so a late wake moves no later
// slot. The frames of a slot run in a burst as it comes, and its last one is
// shown at once; the backend sleeps for input in between. Unpaced (rate 0, a
// scripted run), every Present shows and every frame runs at once.
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/backend/presenter.h"

class PresentPacing {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;
  // The frames a second the clock is stepped at.
  static constexpr int FramesPerSecond = 60;
  // The presentations a second offered (each divides FramesPerSecond), and the default.
  static constexpr int Rates[] = {15, 30, 60};
  static constexpr int DefaultRate = 30;
  // Frames this far behind their slot are not caught up: the grid starts
  // again (the loop ran no frames for a while: a dialog, a stopped process).
  static constexpr Clock::duration MaxLate = std::chrono::milliseconds(250);
  // Frames run at a time while nothing is seen: the loop wakes 60 / 15 = 4
  // times a second, and the clock still steps 60 frames a second.
  static constexpr int UnseenBatch = 15;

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

  // Presentations a second: one of Rates, or 0 for none paced. Starts the grid again.
  void SetRate(int perSecond);
  int Rate() const { return rate_; }
  // The time between two presentations; zero when unpaced.
  Clock::duration Interval() const;

  // Before a frame is drawn: true when it is due, having slept until it was;
  // false when input came first (the frame waits for a later call).
  bool WaitForFrame();
  // After a frame was drawn (or a turn changed the display without one):
  // shows now when its slot is complete, else keeps it for later.
  void Present();
  // Shows now, whatever the pacing.
  void PresentNow();
  // A kept frame is no longer to be shown (the display it drew changed).
  void Drop() { pending_ = false; }
  // The grid starts again at the next frame: it comes at once.
  void Restart() { started_ = false; }
  // Nothing shown can be seen (unmapped, covered, the monitor asleep):
  // presentations show nothing and ask for no wake, and frames run in
  // batches of UnseenBatch, each frame still in its slot's time.
  void SetUnseen(bool unseen) { unseen_ = unseen; }
  bool Unseen() const { return unseen_; }
  // When the presentation under way (or the last one) is counted: its slot's
  // time when paced, so that colour updates keep the grid's rhythm exactly.
  TimePoint LastPresent() const { return lastPresent_; }
  // Frames begun on this pacing (each WaitForFrame that answered true).
  int64_t Frames() const { return framesTotal_; }
  // Sleeps until input waits or timeoutMs have passed (-1: no limit),
  // showing a kept frame when it falls due.
  void WaitEvent(int timeoutMs);
  // After a turn that drew: sleeps until the next frame is due (not at all
  // in a burst), or less when input comes.
  void WaitUntilPresentDue();

 private:
  bool Paced() const { return rate_ > 0; }
  // The grid from `now`: the next frame is its first.
  void Start(TimePoint now);
  // A frame or presentation is asked for: the grid starts when not started
  // or when its next frame is too far behind.
  void Keep(TimePoint now);
  TimePoint SlotTime(int64_t slot) const;
  // The last slot at or before `t`, and the first at or after it.
  int64_t SlotBefore(TimePoint t) const;
  int64_t SlotAfter(TimePoint t) const;
  // The slot frame `frame` of the grid belongs to, and when the next frame runs.
  int64_t SlotOfFrame(int64_t frame) const { return (frame + perSlot_ - 1) / perSlot_; }
  TimePoint NextFrameTime() const { return SlotTime(SlotOfFrame(frames_)); }
  // When the next frame may run: its own time, or unseen the time of the last
  // of its batch.
  TimePoint NextWake() const;
  void ShowSlot(int64_t slot);
  // When the next presentation is due, if one waits (a frame, or its own).
  bool NextDue(TimePoint& due) const;
  void PresentIfDue();

  std::function<void()> show_;
  Timing timing_;
  OwnDue ownDue_;
  int rate_ = DefaultRate;
  int perSlot_ = FramesPerSecond / DefaultRate;  // frames a presentation
  bool started_ = false;
  TimePoint origin_{};       // slot 0, where the grid's frame 0 ran
  int64_t frames_ = 0;       // frames begun on the grid
  int64_t shownSlot_ = -1;   // the last slot shown
  bool frameDrawn_ = false;  // a frame began since the last Present
  bool waitOwed_ = false;    // a slot was shown since the last wait
  int64_t framesTotal_ = 0;
  TimePoint lastPresent_{};
  bool pending_ = false;
  bool unseen_ = false;
};

// Seconds since the clock's epoch, as the presenter counts time.
double SecondsOf(PresentPacing::TimePoint time);

// A presenter's colour change still waiting is shown by a presentation of its own.
PresentPacing::OwnDue ColourChangeDue(const Presenter& presenter);
