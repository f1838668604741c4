#include "platform/backend/present_pacing.h"

#include <algorithm>

void PresentPacing::PresentNow() {
  pending_ = false;
  lastPresent_ = Clock::now();
  show_();
}

void PresentPacing::Present() {
  if (Clock::now() - lastPresent_ >= interval_)
    PresentNow();
  else
    pending_ = true;
}

bool PresentPacing::NextDue(Clock::time_point& due) const {
  const Clock::time_point frame = lastPresent_ + interval_;
  if (pending_) {
    due = frame;
    return true;
  }
  Clock::time_point own;
  if (ownDue_ && ownDue_(own)) {
    due = std::max(frame, own);
    return true;
  }
  return false;
}

void PresentPacing::PresentIfDue() {
  Clock::time_point due;
  if (NextDue(due) && Clock::now() >= due) PresentNow();
}

void PresentPacing::WaitEvent(int timeoutMs) {
  const bool forever = timeoutMs < 0;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  for (;;) {
    PresentIfDue();
    Clock::time_point wake = until;
    bool open = forever;
    Clock::time_point due;
    // Wake for the presentation that waits, then go on waiting.
    if (NextDue(due) && (forever || due < until)) {
      wake = due;
      open = false;
    }
    if (wait_(wake, open)) return;
    if (!forever && Clock::now() >= until) {
      PresentIfDue();
      return;
    }
  }
}

void PresentPacing::WaitUntilPresentDue() {
  wait_(lastPresent_ + interval_, false);
  PresentIfDue();
}

PresentPacing::OwnDue ColourChangeDue(const Presenter& presenter) {
  return [&presenter](PresentPacing::Clock::time_point& due) {
    if (!presenter.ColourWaiting()) return false;
    due = PresentPacing::Clock::time_point(std::chrono::duration_cast<PresentPacing::Clock::duration>(
        std::chrono::duration<double>(presenter.ColourDue())));
    return true;
  };
}
