#pragma once
// What every backend that shows a Surface shares: the presenter (only what
// changed), the colour table as pixels of the target (made again only when
// the table or the target's format changed), the pacing (frames 60 a second,
// presentations on a grid at the chosen rate), and the quit a signal asks
// for. A backend writes where its target is, how it pushes, and how it waits
// for input.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/backend/convert.h"
#include "platform/backend/present_pacing.h"
#include "platform/backend/presenter.h"

// Where a presentation goes, as the backend has it at that moment.
struct PresentTarget {
  PixelBuffer pixels;
  // Any number naming the pixel format: another one than the last presents everything.
  uint32_t format = 0;
  std::function<uint32_t(RGBColour)> toPixel;
};

class PresentingBackend : public Backend {
 public:
  // Paced: a frame when due, shown when its slot is complete, else kept and
  // shown during the waits.
  bool WaitForFrame() override { return pacing_.WaitForFrame(); }
  // The display handed on is the one presented from then on (kept frames,
  // repaints): it is the one OpenDisplay made.
  void Present(Display& drawn) override {
    drawn_ = &drawn;
    pacing_.Present();
  }
  void WaitEvent(int timeoutMs) override { pacing_.WaitEvent(timeoutMs); }
  void WaitUntilPresentDue() override { pacing_.WaitUntilPresentDue(); }

  // Shows what changed now, whatever the pacing (benchmarks, tests).
  void PresentNow() { pacing_.PresentNow(); }
  // Shows all of the surface now, through the current table: the target lost
  // its picture. Before the first frame it starts no colour lag.
  void RepaintAll();
  // How the target was kept up to date: what it shows, how much was converted and pushed.
  const Presenter& ThePresenter() const { return presenter_; }
  // Milliseconds between presentations.
  double PresentIntervalMs() const;
  // Frames begun so far on the pacing.
  int64_t FramesBegun() const { return pacing_.Frames(); }
  // Whether what the backend shows can be seen (SetSeen).
  bool Seen() const { return !pacing_.Unseen(); }

 protected:
  // Pacing on the steady clock; `now`, when given, is the clock read instead
  // (a scripted run's frames, the browser's time).
  explicit PresentingBackend(std::function<PresentPacing::TimePoint()> now = {});

  // The backend's own steps of a presentation. OpenTarget: the buffer the
  // presenter converts into (locked, where it must be); false when there is
  // nothing to present on now. PushTarget: after the conversion, the
  // rectangles that changed (all of it when `whole`) go to the screen.
  virtual bool OpenTarget(PresentTarget& target) = 0;
  virtual void PushTarget(const std::vector<PushRect>& rects, bool whole) = 0;
  // Sleeps until something waits for the loop (true) or `until` has passed
  // (false; never, when `forever`). The default answers at once that input waits.
  virtual bool WaitForInput(PresentPacing::TimePoint until, bool forever);

  // The display drawn on, made (or made again, at a new size) for the
  // backend's screen: the loop draws there and hands it to Present.
  Display& OpenDisplay(int width, int height, int bitsPerPixel);
  // The display presented: the last one handed on, or the one opened.
  const Display& Drawn() const { return *drawn_; }

  // The presentation itself, unpaced: converts what changed and pushes it.
  void ShowSurface();
  // A signal asked to end: true once per signal, with `event` its Quit.
  bool TakeQuit(InputEvent& event);
  // Whether a signal asked to end, kept for the next TakeQuit (a wait's test).
  bool QuitWaiting();

  // Target pixels each way a surface pixel takes.
  void SetScale(int scale) { presenter_.SetScale(scale); }
  // Presentations a second (one of PresentPacing::Rates; 0 for the default):
  // the pacing's grid, and the presenter's lag kept within it.
  void SetPresentationRate(int perSecond);
  // Each alone: no pacing (every Present shows, every frame runs at once),
  // and the seconds between presentations the presenter's colour lag counts with.
  void SetUnpaced() { pacing_.SetRate(0); }
  void SetPresenterRefresh(double seconds) { presenter_.SetRefresh(seconds); }
  // The next presentation goes into `target`, another of the backend's
  // buffers of the last one's shape, which misses `stale` (Presenter::Retarget).
  void MoveTarget(const PixelBuffer& target, const std::vector<PushRect>& stale);
  // The next presentation shows everything (a new target is coming).
  void InvalidateTarget() { presenter_.Invalidate(); }
  // A kept frame is not shown (the surface it drew changed).
  void DropKeptFrame() { pacing_.Drop(); }
  // The next presentation comes at once.
  void RestartPacing() { pacing_.Restart(); }
  // Whether a colour change waits to be shown.
  bool ColourWaiting() const { return presenter_.ColourWaiting(); }
  // Whether anything the backend shows can be seen. Unseen, nothing is
  // converted or pushed and the loop wakes a few times a second, while the
  // frames still run 60 a second as if seen; seen again, the whole picture
  // is shown at once through the current table.
  void SetSeen(bool seen);

 private:
  Display* drawn_;
  Presenter presenter_;
  PixelLookupCache lookup_;
  uint32_t targetFormat_ = 0;
  bool quitPending_ = false;
  PresentPacing pacing_;
};
