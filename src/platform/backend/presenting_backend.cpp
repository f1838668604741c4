/*
 * Joins the pacing, which decides when to show, to the presenter, which decides what to convert. A
 * presentation calls back into ShowSurface, which takes a buffer from the backend, has the changes
 * converted into it and hands the rectangles back to be pushed. The pacing's callbacks hold this
 * object's address, so it must stay where it was made.
 */
#include "platform/backend/presenting_backend.h"

#include "platform/backend/quit_signal.h"
#include "platform/gdi/display.h"

PresentingBackend::PresentingBackend(std::function<PresentPacing::TimePoint()> now)
    : drawn_(&TheDisplay()),
      pacing_([this] { ShowSurface(); },
              PresentPacing::Timing{now ? std::move(now) : [] { return PresentPacing::Clock::now(); },
                                    [this](PresentPacing::TimePoint until, bool forever) {
                                      return WaitForInput(until, forever);
                                    }},
              ColourChangeDue(presenter_)) {
  presenter_.SetRefresh(1.0 / pacing_.Rate());
}

void PresentingBackend::RepaintAll() {
  presenter_.Invalidate();
  PresentNow();
  // Before the first frame this shows the blank surface: the first drawn
  // frame must not wait a colour lag behind it, through the table it had.
  if (pacing_.Frames() == 0) presenter_.ColoursAtOnce();
}

double PresentingBackend::PresentIntervalMs() const {
  return std::chrono::duration<double, std::milli>(pacing_.Interval()).count();
}

void PresentingBackend::SetPresentationRate(int perSecond) {
  // A rate of 0 would unpace the grid and make the division below one by zero.
  pacing_.SetRate(perSecond > 0 ? perSecond : PresentPacing::DefaultRate);
  // At 30 a second a colour change falls due 1/15 - 1/60 = 0.05 s after the last: the slot at
  // 0.033 s is too early, the one at 0.067 s takes it.
  presenter_.SetRefresh(1.0 / pacing_.Rate());
}

Display& PresentingBackend::OpenDisplay(int width, int height, int bitsPerPixel) {
  InitDisplay(width, height, bitsPerPixel);
  drawn_ = &TheDisplay();
  return *drawn_;
}

void PresentingBackend::SetSeen(bool seen) {
  if (seen == Seen()) return;
  // Comes before PresentNow, which shows nothing while the pacing is unseen.
  pacing_.SetUnseen(!seen);
  if (!seen) return;
  presenter_.Invalidate();
  PresentNow();
}

void PresentingBackend::MoveTarget(const PixelBuffer& target, const std::vector<PushRect>& stale) {
  presenter_.Retarget(drawn_->screen, target, stale);
}

bool PresentingBackend::WaitForInput(PresentPacing::TimePoint, bool) { return true; }

void PresentingBackend::ShowSurface() {
  PresentTarget target;
  if (!OpenTarget(target)) return;
  // A target of another pixel format at the same address is another target too.
  if (target.format != targetFormat_) {
    presenter_.Invalidate();
    targetFormat_ = target.format;
  }
  Display& display = *drawn_;
  const PixelLookup& lookup = lookup_.For(display.table, target.format, target.toPixel);
  // Counted at the slot's time, not the clock's, so a late wake does not shift the colour lag.
  const std::vector<PushRect>& rects =
      presenter_.Present(display.screen, lookup, target.pixels, SecondsOf(pacing_.LastPresent()));
  // Called even with no rectangles, since a backend may have to unlock what OpenTarget locked.
  PushTarget(rects, presenter_.WasFull());
}

bool PresentingBackend::TakeQuit(InputEvent& event) {
  if (!QuitWaiting()) return false;
  quitPending_ = false;
  event = InputEvent{};
  event.kind = InputEvent::Quit;
  return true;
}

bool PresentingBackend::QuitWaiting() {
  // TakeQuitSignal uses the signal up, so the flag keeps it until TakeQuit; signals seen before
  // then make one Quit.
  if (TakeQuitSignal()) quitPending_ = true;
  return quitPending_;
}
