#include "platform/backend/present_pacing.h"

#include <algorithm>

void PresentPacing::PresentNow() {
  pending_ = false;
  lastPresent_ = timing_.now();
  show_();
}

void PresentPacing::Present() {
  if (timing_.now() - lastPresent_ >= interval_)
    PresentNow();
  else
    pending_ = true;
}

bool PresentPacing::NextDue(TimePoint& due) const {
  const TimePoint frame = lastPresent_ + interval_;
  if (pending_) {
    due = frame;
    return true;
  }
  TimePoint own;
  if (ownDue_ && ownDue_(own)) {
    due = std::max(frame, own);
    return true;
  }
  return false;
}

void PresentPacing::PresentIfDue() {
  TimePoint due;
  if (NextDue(due) && timing_.now() >= due) PresentNow();
}

void PresentPacing::WaitEvent(int timeoutMs) {
  const bool forever = timeoutMs < 0;
  const TimePoint until = timing_.now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  for (;;) {
    PresentIfDue();
    TimePoint wake = until;
    bool open = forever;
    TimePoint due;
    // Wake for the presentation that waits, then go on waiting.
    if (NextDue(due) && (forever || due < until)) {
      wake = due;
      open = false;
    }
    if (timing_.wait(wake, open)) return;
    if (!forever && timing_.now() >= until) {
      PresentIfDue();
      return;
    }
  }
}

void PresentPacing::WaitUntilPresentDue() {
  timing_.wait(lastPresent_ + interval_, false);
  PresentIfDue();
}

double SecondsOf(PresentPacing::TimePoint time) {
  return std::chrono::duration<double>(time.time_since_epoch()).count();
}

PresentPacing::OwnDue ColourChangeDue(const Presenter& presenter) {
  return [&presenter](PresentPacing::TimePoint& due) {
    if (!presenter.ColourWaiting()) return false;
    due = PresentPacing::TimePoint(std::chrono::duration_cast<PresentPacing::Clock::duration>(
        std::chrono::duration<double>(presenter.ColourDue())));
    return true;
  };
}
