// The presenting base on a clock of the test's, driven as the message loop
// drives it: the frames and colour updates of a whole minute counted exactly,
// and how long a colour change waits to be seen.
#include "platform/backend/presenting_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gdi/display.h"

namespace {

using std::chrono::duration;
using std::chrono::seconds;
using TimePoint = PresentPacing::TimePoint;

// Time moves only when the backend sleeps: to the end of each wait.
class FakeClockBackend : public PresentingBackend {
 public:
  explicit FakeClockBackend(int rate) : PresentingBackend([this] { return now; }) {
    SetPresentationRate(rate);
  }
  bool Open(const BackendOptions&, std::string&) override { return true; }
  using PresentingBackend::SetSeen;
  // The target as the last presentation left it.
  const std::vector<uint32_t>& Target() const { return pixels_; }

  TimePoint now{seconds(1000)};
  int64_t sleeps = 0;  // waits that moved the clock: the loop's wakes

 private:
  bool OpenTarget(PresentTarget& target) override {
    const Surface& screen = TheDisplay().screen;
    pixels_.resize(size_t(screen.Width()) * screen.Height());
    target.pixels = {reinterpret_cast<uint8_t*>(pixels_.data()), screen.Width(), screen.Height(),
                     4 * screen.Width(), 4};
    target.toPixel = [](RGBColour c) { return (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b; };
    return true;
  }
  void PushTarget(const std::vector<PushRect>&, bool) override {}
  bool WaitForInput(TimePoint until, bool forever) override {
    if (forever) return true;
    if (until > now) ++sleeps;
    now = std::max(now, until);
    return false;
  }
  std::vector<uint32_t> pixels_;
};

struct Minute {
  int64_t frames = 0, presentations = 0, colourTakes = 0;
  int64_t unseenPresentations = 0, unseenWakes = 0;  // while not seen
  bool wholeAtOnce = false;  // seen again, the whole target was shown before the next frame
  bool targetIsSurface = false;  // ... and it showed the surface through the current table
  double lastFrameAt = 0;  // seconds from the first frame to the last
  double longestWait = 0;  // seconds from a colour change's frame to its presentation
};

// A minute of the saver's loop at `rate`, frames 0 to 3600 (the first and the
// last at its ends): every frame draws a pixel, and the frames that `changes`
// picks drift one palette entry.
// `seen(frame)` says whether anything shown is seen as that frame is due.
template <typename Changes>
Minute RunMinute(int rate, Changes changes, bool (*seen)(int64_t) = [](int64_t) { return true; }) {
  InitDisplay(64, 48, 24);
  FakeClockBackend backend(rate);
  const TimePoint start = backend.now;
  Minute m;
  bool waiting = false;
  TimePoint changedAt{};
  int64_t taken = 0;
  int64_t presentationsHidden = 0, sleepsHidden = 0;
  while (m.frames <= 3600) {
    if (seen(m.frames) != backend.Seen()) {
      const Presenter::Counts before = backend.ThePresenter().Totals();
      backend.SetSeen(seen(m.frames));
      const Presenter::Counts& after = backend.ThePresenter().Totals();
      if (backend.Seen()) {
        m.unseenPresentations += before.presentations - presentationsHidden;
        m.unseenWakes += backend.sleeps - sleepsHidden;
        m.wholeAtOnce = after.full == before.full + 1 && after.presentations == before.presentations + 1;
        const Display& d = TheDisplay();
        m.targetIsSurface = true;
        for (int y = 0; y < d.screen.Height(); ++y)
          for (int x = 0; x < d.screen.Width(); ++x) {
            const RGBColour c = d.table[d.screen.At(x, y)];
            m.targetIsSurface &= backend.Target()[size_t(y) * d.screen.Width() + x] ==
                                 ((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
          }
      } else {
        presentationsHidden = after.presentations;
        sleepsHidden = backend.sleeps;
      }
    }
    if (!backend.WaitForFrame()) continue;
    m.lastFrameAt = duration<double>(backend.now - start).count();
    // When the frame is due on the clock's 60 a second; it may run later, in its burst.
    const TimePoint due = start + std::chrono::duration_cast<PresentPacing::Clock::duration>(
                                      duration<double>(double(m.frames) / 60));
    Display& d = TheDisplay();
    d.screen.Set(int(m.frames % 64), 10, uint8_t(m.frames % 200));
    if (changes(m.frames)) {
      const RGBColour c = d.table[5];
      d.table.SetPaletteEntry(5, {uint8_t(c.r + 1), c.g, c.b});
      if (!waiting) changedAt = due;
      waiting = true;
    }
    ++m.frames;
    backend.Present(TheDisplay());
    const Presenter::Counts& counts = backend.ThePresenter().Totals();
    if (counts.colourUpdates + counts.full != taken) {
      taken = counts.colourUpdates + counts.full;
      if (waiting)
        m.longestWait = std::max(m.longestWait, duration<double>(backend.now - changedAt).count());
      waiting = false;
    }
    backend.WaitUntilPresentDue();
  }
  m.presentations = backend.ThePresenter().Totals().presentations;
  m.colourTakes = taken;
  return m;
}

TEST(PresentingBackend, AMinuteHas3600FramesAnd900ColourUpdatesAtEveryRate) {
  for (int rate : PresentPacing::Rates) {
    const Minute m = RunMinute(rate, [](int64_t) { return true; });
    // Frame 3600 begins 60 s after frame 0, to the nanosecond: 60.0 a second.
    EXPECT_EQ(m.lastFrameAt, 60.0) << rate;
    // A presentation at each end and rate a second between.
    EXPECT_EQ(m.presentations, 60 * rate + 1) << rate;
    // The first presentation takes the table with everything; then one every
    // 1/15 s exactly, the colours changing every frame: 15.0 a second.
    EXPECT_EQ(m.colourTakes, 60 * 15 + 1) << rate;
  }
}

TEST(PresentingBackend, UnseenFramesRunOnInBatchesShowingNothingAndSeenAgainAllIsShownAtOnce) {
  for (int rate : PresentPacing::Rates) {
    // Nothing seen from the 10th second to the 50th.
    const Minute m = RunMinute(rate, [](int64_t) { return true; }, [](int64_t f) { return f < 600 || f >= 3000; });
    EXPECT_EQ(m.lastFrameAt, 60.0) << rate;
    EXPECT_EQ(m.frames, 3601) << rate;
    EXPECT_EQ(m.unseenPresentations, 0) << rate;
    // 40 s in batches of a quarter of a second (a few frames more where a
    // batch ends inside a presentation's slot).
    EXPECT_LE(m.unseenWakes, 40 * 4 + 1) << rate;
    EXPECT_GE(m.unseenWakes, 40 * 3) << rate;
    EXPECT_TRUE(m.wholeAtOnce) << rate;
    EXPECT_TRUE(m.targetIsSurface) << rate;
  }
}

TEST(PresentingBackend, AColourChangeWaitsAtMostAFifteenthOfASecondAndOnePresentation) {
  // Changes every frame, and now and then (every 7th and every 11th frame),
  // so that they fall at every moment between two updates.
  const int spacings[] = {1, 7, 11};
  for (int rate : PresentPacing::Rates)
    for (int every : spacings) {
      const Minute m = RunMinute(rate, [every](int64_t frame) { return frame % every == 0; });
      EXPECT_GT(m.longestWait, 0) << rate << " a second, every " << every;
      EXPECT_LE(m.longestWait, 1.0 / 15 + 1.0 / rate + 1e-9) << rate << " a second, every " << every;
    }
}

}  // namespace
