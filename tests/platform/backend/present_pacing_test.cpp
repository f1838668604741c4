// Presentations at most once a refresh: an early one is kept, and shown while
// the backend sleeps once it falls due. The clock is the test's: it moves only
// when the pacing sleeps, so every time below is exact.
#include "platform/backend/present_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::milliseconds;
using TimePoint = PresentPacing::TimePoint;

// Waits that sleep by moving the clock on to their end. A wait without a
// limit stands for input coming: it answers at once without moving the clock.
struct FakeTime {
  TimePoint start{std::chrono::seconds(100)};
  TimePoint now = start;
  std::vector<long> shownAt;  // milliseconds from the start, per presentation
  std::vector<long> waits;    // the end of each wait in milliseconds; -1 for none

  long Ms(TimePoint t) const { return long(std::chrono::duration_cast<milliseconds>(t - start).count()); }
  PresentPacing::Timing Timing() {
    return {[this] { return now; },
            [this](TimePoint until, bool forever) {
              waits.push_back(forever ? -1 : Ms(until));
              if (forever) return true;
              if (until > now) now = until;
              return false;
            }};
  }
};

PresentPacing MakePacing(FakeTime& t, milliseconds interval, PresentPacing::OwnDue ownDue = {}) {
  PresentPacing pacing([&t] { t.shownAt.push_back(t.Ms(t.now)); }, t.Timing(), std::move(ownDue));
  pacing.SetInterval(interval);
  return pacing;
}

TEST(PresentPacing, AnEarlyFrameIsKeptAndShownWhenDue) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, milliseconds(40));
  pacing.Present();  // the first comes at once: none came before
  t.now += milliseconds(10);
  pacing.Present();  // 10 ms after the last, 30 ms early: kept
  EXPECT_EQ(t.shownAt, (std::vector<long>{0}));
  pacing.WaitUntilPresentDue();  // sleeps to 0 + 40 ms and shows it there
  pacing.PresentNow();           // at 40 ms again, whatever the pacing
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 40, 40}));
  EXPECT_EQ(t.waits, (std::vector<long>{40}));
}

TEST(PresentPacing, WaitingForInputWakesForTheKeptFrameThenWaitsOn) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, milliseconds(40));
  pacing.Present();
  t.now += milliseconds(10);
  pacing.Present();  // kept
  pacing.WaitEvent(-1);
  // A wait bounded by the kept frame's refresh (40 ms), its presentation,
  // then a wait without a limit, which input ends.
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 40}));
  EXPECT_EQ(t.waits, (std::vector<long>{40, -1}));
}

TEST(PresentPacing, ATimeoutBeforeTheRefreshLeavesTheFrameKept) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, milliseconds(40));
  pacing.Present();
  pacing.Present();  // kept, due at 40 ms
  pacing.WaitEvent(15);
  EXPECT_EQ(t.shownAt, (std::vector<long>{0})) << "15 ms is before its refresh";
  pacing.WaitUntilPresentDue();
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 40}));
  EXPECT_EQ(t.waits, (std::vector<long>{15, 40}));
}

TEST(PresentPacing, ADroppedFrameIsNeverShown) {
  FakeTime t;
  PresentPacing pacing = MakePacing(t, milliseconds(40));
  pacing.Present();
  pacing.Present();  // kept
  pacing.Drop();
  pacing.WaitEvent(100);  // nothing to wake for: one wait to the timeout
  EXPECT_EQ(t.shownAt, (std::vector<long>{0}));
  EXPECT_EQ(t.waits, (std::vector<long>{100}));
}

TEST(PresentPacing, APresentationOfItsOwnComesWhenDueWithNoFrameKept) {
  FakeTime t;
  // A colour change waits until the first presentation after it has been shown.
  bool colourWaiting = false;
  const TimePoint colourDue = t.start + milliseconds(20);
  PresentPacing pacing(
      [&] {
        t.shownAt.push_back(t.Ms(t.now));
        colourWaiting = false;
      },
      t.Timing(),
      [&](TimePoint& due) {
        due = colourDue;
        return colourWaiting;
      });
  pacing.SetInterval(milliseconds(10));
  pacing.Present();
  colourWaiting = true;
  pacing.WaitEvent(-1);
  // Due at 20 ms, after the next refresh (10 ms): shown at 20 ms, then input is waited for.
  EXPECT_EQ(t.shownAt, (std::vector<long>{0, 20}));
  EXPECT_EQ(t.waits, (std::vector<long>{20, -1}));
}

}  // namespace
