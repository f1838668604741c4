// Frames 60 a second, presentations on a fixed grid of slots at the chosen
// rate: the frames of a slot run in a burst as it comes and the last one is
// shown. The clock is the test's: it moves only when the pacing sleeps, so
// every time below is exact.
#include "platform/backend/present_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;
using TimePoint = PresentPacing::TimePoint;

// Waits that sleep by moving the clock on to their end (and `late` beyond it,
// once). A wait without a limit stands for input coming: it answers at once
// without moving the clock; so does a bounded one while `input` is set.
struct FakeTime {
  TimePoint start{std::chrono::seconds(100)};
  TimePoint now = start;
  std::vector<long> shownAt;  // microseconds from the start, per presentation
  std::vector<long> frameAt;  // microseconds from the start, per frame begun
  std::vector<long> waits;    // the end of each wait in milliseconds; -1 for none
  microseconds late{0};
  bool input = false;

  long Us(TimePoint t) const { return long(std::chrono::duration_cast<microseconds>(t - start).count()); }
  PresentPacing::Timing Timing() {
    return {[this] { return now; },
            [this](TimePoint until, bool forever) {
              waits.push_back(forever ? -1 : Us(until) / 1000);
              if (forever || input) return true;
              if (until > now) now = until + late;
              late = microseconds(0);
              return false;
            }};
  }
};

PresentPacing MakePacing(FakeTime& t, int rate, PresentPacing::OwnDue ownDue = {}) {
  PresentPacing pacing([&t] { t.shownAt.push_back(t.Us(t.now)); }, t.Timing(), std::move(ownDue));
  pacing.SetRate(rate);
  return pacing;
}

// One turn of the saver's loop: a frame when due, drawn, presented, then the wait.
void Turn(FakeTime& t, PresentPacing& pacing) {
  if (!pacing.WaitForFrame()) return;
  t.frameAt.push_back(t.Us(t.now));
  pacing.Present();
  pacing.WaitUntilPresentDue();
}

TEST(PresentPacing, FramesRunInABurstAtEachSlotAndItsLastIsShown) {
  struct Case {
    int rate;
    std::vector<long> frames, shown;  // microseconds, truncated
  };
  // Frame n runs at slot ceil(n / k), k = 60 / rate frames a slot; slot s is
  // at s / rate seconds and shows frame s * k.
  const Case cases[] = {
      {60, {0, 16666, 33333, 50000, 66666, 83333, 100000, 116666, 133333},
       {0, 16666, 33333, 50000, 66666, 83333, 100000, 116666, 133333}},
      {30, {0, 33333, 33333, 66666, 66666, 100000, 100000, 133333, 133333}, {0, 33333, 66666, 100000, 133333}},
      {15, {0, 66666, 66666, 66666, 66666, 133333, 133333, 133333, 133333}, {0, 66666, 133333}},
  };
  for (const Case& c : cases) {
    FakeTime t;
    PresentPacing pacing = MakePacing(t, c.rate);
    for (int i = 0; i < 9; ++i) Turn(t, pacing);
    EXPECT_EQ(t.frameAt, c.frames) << c.rate << " a second";
    EXPECT_EQ(t.shownAt, c.shown) << c.rate << " a second";
    EXPECT_EQ(pacing.Frames(), 9);
  }
}

TEST(PresentPacing, ALateWakeMovesNoLaterSlot) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  t.late = milliseconds(10);  // the first wait, for slot 1, wakes 10 ms late
  for (int i = 0; i < 5; ++i) Turn(t, pacing);
  // Slot 1 woke 10 ms late and is shown then; slot 2 is still at 66.67 ms.
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 43333, 66666}));
  EXPECT_EQ(t.frameAt, (std::vector<long>{0, 43333, 43333, 66666, 66666}));
  // The presentation is counted at its slot, so that colour updates keep the grid.
  EXPECT_EQ(t.Us(pacing.LastPresent()), 66666);
}

TEST(PresentPacing, FramesFarBehindAreNotCaughtUpTheGridStartsAgain) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  Turn(t, pacing);
  Turn(t, pacing);  // frame 1 at 33.3 ms; frame 2 also runs there, next turn
  t.now += milliseconds(500);  // the loop ran no frame for half a second
  Turn(t, pacing);
  Turn(t, pacing);
  // The grid starts again where the next frame comes: it is shown at once,
  // and the one after it waits for the new grid's next slot.
  EXPECT_EQ(t.frameAt, (std::vector<long>{0, 33333, 533333, 566666}));
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 533333}));
}

TEST(PresentPacing, TheFirstFrameAfterPresentationsWithoutFramesStartsTheGrid) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  pacing.Present();  // a dialog drew: the grid starts at 0
  t.now += milliseconds(100);
  for (int i = 0; i < 3; ++i) Turn(t, pacing);
  // Not a burst of the frames due since 0: the frames start at 100 ms.
  EXPECT_EQ(t.frameAt, (std::vector<long>{100000, 133333, 133333}));
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 100000, 133333}));
}

TEST(PresentPacing, InputBeforeTheFrameIsDueDrawsNothingAndTheFrameKeepsItsSlot) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  t.input = true;
  Turn(t, pacing);  // frame 0 at 0, then a wait for slot 1 that input ends
  EXPECT_FALSE(pacing.WaitForFrame()) << "input came first";
  t.input = false;
  Turn(t, pacing);
  EXPECT_EQ(t.frameAt, (std::vector<long>{0, 33333}));
  EXPECT_EQ(t.waits, (std::vector<long>{33, 33, 33}));
}

TEST(PresentPacing, ATurnWithoutAFrameIsShownAtTheNextSlot) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  pacing.Present();  // a dialog drew: the grid starts, slot 0 shows it at once
  t.now += milliseconds(10);
  pacing.Present();  // kept until slot 1
  pacing.WaitEvent(-1);
  // A wait bounded by slot 1, its presentation, then a wait without a limit, which input ends.
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 33333}));
  EXPECT_EQ(t.waits, (std::vector<long>{33, -1}));
}

TEST(PresentPacing, ATimeoutBeforeTheSlotLeavesTheFrameKept) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  pacing.Present();
  pacing.Present();  // kept, due at slot 1
  pacing.WaitEvent(15);
  EXPECT_EQ(t.shownAt, (std::vector<long>{0})) << "15 ms is before its slot";
  pacing.WaitEvent(100);
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 33333}));
  EXPECT_EQ(t.waits, (std::vector<long>{15, 33, 115}));
}

TEST(PresentPacing, ADroppedFrameIsNeverShown) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 30);
  pacing.Present();
  pacing.Present();  // kept
  pacing.Drop();
  pacing.WaitEvent(100);  // nothing to wake for: one wait to the timeout
  EXPECT_EQ(t.shownAt, (std::vector<long>{0}));
  EXPECT_EQ(t.waits, (std::vector<long>{100}));
}

TEST(PresentPacing, APresentationOfItsOwnComesAtTheFirstSlotAfterItIsDue) {
  FakeTime t;
  // A colour change waits until the first presentation after it has been shown.
  bool colourWaiting = false;
  const TimePoint colourDue = t.start + milliseconds(40);
  PresentPacing pacing(
      [&] {
        t.shownAt.push_back(t.Us(t.now));
        colourWaiting = false;
      },
      t.Timing(),
      [&](TimePoint& due) {
        due = colourDue;
        return colourWaiting;
      });
  pacing.SetRate(30);
  pacing.Present();
  colourWaiting = true;
  pacing.WaitEvent(-1);
  // Due at 40 ms: slot 2 (66.7 ms) shows it, then input is waited for.
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 66666}));
  EXPECT_EQ(t.waits, (std::vector<long>{66, -1}));
}

TEST(PresentPacing, UnpacedEveryPresentShowsAndEveryFrameRunsAtOnce) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, 0);
  for (int i = 0; i < 3; ++i) Turn(t, pacing);
  EXPECT_EQ(t.frameAt, (std::vector<long>{0, 0, 0}));
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 0, 0}));
  EXPECT_EQ(pacing.Interval(), PresentPacing::Clock::duration::zero());
  pacing.PresentNow();
  EXPECT_EQ(t.shownAt.size(), 4u);
}

}  // namespace
