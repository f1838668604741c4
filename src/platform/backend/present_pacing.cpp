#include "platform/backend/present_pacing.h"

#include <algorithm>

namespace {

constexpr int64_t NsPerSecond = 1'000'000'000;

int64_t Ns(PresentPacing::Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}

// Rounded towards minus infinity, for times before the grid's origin too.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

void PresentPacing::SetRate(int perSecond) {
  rate_ = perSecond > 0 ? std::min(perSecond, FramesPerSecond) : 0;
  perSlot_ = rate_ > 0 ? FramesPerSecond / rate_ : 1;
  started_ = false;
}

PresentPacing::Clock::duration PresentPacing::Interval() const {
  if (!Paced()) return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(NsPerSecond / rate_));
}

// Slot k at exactly k / rate seconds from the origin, in whole nanoseconds:
// no rounding adds up however long the run.
PresentPacing::TimePoint PresentPacing::SlotTime(int64_t slot) const {
  return origin_ + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::nanoseconds(FloorDiv(slot * NsPerSecond, rate_)));
}

// The inverses of SlotTime's rounding: the slot whose time is `t`, to the nanosecond, is its own.
int64_t PresentPacing::SlotBefore(TimePoint t) const {
  return FloorDiv((Ns(t - origin_) + 1) * rate_ - 1, NsPerSecond);
}

int64_t PresentPacing::SlotAfter(TimePoint t) const {
  return -FloorDiv(-Ns(t - origin_) * rate_, NsPerSecond);
}

void PresentPacing::Start(TimePoint now) {
  started_ = true;
  origin_ = now;
  frames_ = 0;
  shownSlot_ = -1;
  frameDrawn_ = false;
}

void PresentPacing::Keep(TimePoint now) {
  // A batch's first frame runs late by the batch's length, and is caught up.
  const Clock::duration allowed = unseen_ ? MaxLate + UnseenBatch * Interval() / perSlot_ : MaxLate;
  if (!started_ || now - NextFrameTime() > allowed) Start(now);
}

PresentPacing::TimePoint PresentPacing::NextWake() const {
  return unseen_ ? SlotTime(SlotOfFrame(frames_ + UnseenBatch - 1)) : NextFrameTime();
}

void PresentPacing::ShowSlot(int64_t slot) {
  pending_ = false;
  shownSlot_ = std::max(shownSlot_, slot);
  lastPresent_ = std::max(lastPresent_, SlotTime(slot));
  if (unseen_) return;
  waitOwed_ = true;
  show_();
}

void PresentPacing::PresentNow() {
  pending_ = false;
  const TimePoint now = timing_.now();
  lastPresent_ = Paced() ? std::max(lastPresent_, now) : now;
  if (!unseen_) show_();
}

bool PresentPacing::WaitForFrame() {
  if (!Paced()) {
    ++framesTotal_;
    return true;
  }
  TimePoint now = timing_.now();
  // The first frame on a grid a wait or a dialog's drawing started begins it
  // again: frames catch up only frames that ran late.
  if (started_ && frames_ == 0) started_ = false;
  Keep(now);
  const TimePoint due = NextFrameTime();
  if (now < due) {
    timing_.wait(NextWake(), false);
    now = timing_.now();
    if (now < due) return false;
  }
  ++frames_;
  ++framesTotal_;
  frameDrawn_ = true;
  return true;
}

void PresentPacing::Present() {
  const TimePoint now = timing_.now();
  if (!Paced()) {
    if (now - lastPresent_ >= Clock::duration::zero())
      PresentNow();
    else
      pending_ = true;
    return;
  }
  pending_ = true;
  if (frameDrawn_) {
    // The last frame of its slot is shown; the others wait for it in the burst.
    frameDrawn_ = false;
    const int64_t frame = frames_ - 1;
    if (frame % perSlot_ == 0) ShowSlot(SlotOfFrame(frame));
    return;
  }
  // Drawn without a frame (a dialog): shown at the first slot after the last one shown.
  Keep(now);
  if (now >= SlotTime(shownSlot_ + 1)) ShowSlot(SlotBefore(now));
}

bool PresentPacing::NextDue(TimePoint& due) const {
  if (unseen_) return false;
  if (!Paced()) {
    if (pending_) {
      due = lastPresent_;
      return true;
    }
    TimePoint own;
    if (ownDue_ && ownDue_(own)) {
      due = std::max(lastPresent_, own);
      return true;
    }
    return false;
  }
  const TimePoint next = SlotTime(shownSlot_ + 1);
  if (pending_) {
    due = next;
    return true;
  }
  TimePoint own;
  if (ownDue_ && ownDue_(own)) {
    due = std::max(next, SlotTime(SlotAfter(own)));
    return true;
  }
  return false;
}

void PresentPacing::PresentIfDue() {
  TimePoint due;
  const TimePoint now = timing_.now();
  if (!NextDue(due) || now < due) return;
  if (Paced())
    ShowSlot(SlotBefore(now));
  else
    PresentNow();
}

void PresentPacing::WaitEvent(int timeoutMs) {
  const bool forever = timeoutMs < 0;
  const TimePoint until = timing_.now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
  if (Paced()) Keep(timing_.now());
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
  if (!Paced()) {
    timing_.wait(lastPresent_, false);
    PresentIfDue();
    return;
  }
  // The frames that come next present themselves; in a burst they come at
  // once. Each presentation is followed by a wait all the same, even behind
  // the grid: input is read, a page's browser gets its turn.
  const TimePoint due = NextFrameTime(), now = timing_.now();
  if (now < due || waitOwed_) timing_.wait(std::max(now < due ? NextWake() : due, now), false);
  waitOwed_ = false;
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
