#include "platform/backend/present_pacing.h"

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

void PresentPacing::PresentIfDue() {
  if (pending_ && Clock::now() - lastPresent_ >= interval_) PresentNow();
}

void PresentPacing::WaitEvent(int timeoutMs) {
  const bool forever = timeoutMs < 0;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  for (;;) {
    PresentIfDue();
    Clock::time_point wake = until;
    bool open = forever;
    if (pending_) {
      // Wake for the frame that waits, then go on waiting.
      const Clock::time_point due = lastPresent_ + interval_;
      if (forever || due < until) {
        wake = due;
        open = false;
      }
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
