// Presentations at most once a refresh: an early one is kept, and shown while
// the backend sleeps once it falls due.
#include "platform/backend/present_pacing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using Clock = PresentPacing::Clock;

struct Recorder {
  int shown = 0;
  std::vector<bool> waits;  // `forever` of each wait, in order
  bool inputAfterFirstWait = false;
};

// A wait that sleeps until its time and sees input only when told to.
PresentPacing MakePacing(Recorder& r) {
  PresentPacing pacing([&r] { ++r.shown; },
                       [&r](Clock::time_point until, bool forever) {
                         r.waits.push_back(forever);
                         if (forever || (r.inputAfterFirstWait && r.waits.size() > 1)) return true;
                         std::this_thread::sleep_until(until);
                         return false;
                       });
  pacing.SetInterval(std::chrono::milliseconds(40));
  return pacing;
}

TEST(PresentPacing, AnEarlyFrameIsKeptAndShownWhenDue) {
  Recorder r;
  PresentPacing pacing = MakePacing(r);
  pacing.Present();
  EXPECT_EQ(r.shown, 1) << "the first comes at once";
  pacing.Present();
  EXPECT_EQ(r.shown, 1) << "the second is too early: kept";
  pacing.WaitUntilPresentDue();
  EXPECT_EQ(r.shown, 2) << "shown once its refresh came";
  pacing.PresentNow();
  EXPECT_EQ(r.shown, 3) << "now, whatever the pacing";
}

TEST(PresentPacing, WaitingForInputWakesForTheKeptFrameThenWaitsOn) {
  Recorder r;
  PresentPacing pacing = MakePacing(r);
  pacing.Present();
  pacing.Present();  // kept
  pacing.WaitEvent(-1);
  EXPECT_EQ(r.shown, 2);
  // First a wait bounded by the kept frame's refresh, then one without a limit.
  EXPECT_EQ(r.waits, (std::vector<bool>{false, true}));
}

TEST(PresentPacing, ADroppedFrameIsNeverShown) {
  Recorder r;
  r.inputAfterFirstWait = true;
  PresentPacing pacing = MakePacing(r);
  pacing.Present();
  pacing.Present();  // kept
  pacing.Drop();
  pacing.WaitEvent(100);
  EXPECT_EQ(r.shown, 1);
}

TEST(PresentPacing, APresentationOfItsOwnComesWhenDueWithNoFrameKept) {
  int shown = 0;
  std::vector<bool> waits;
  // A colour change waits until the first presentation after it has been shown.
  bool colourWaiting = false;
  Clock::time_point colourDue;
  PresentPacing pacing([&] { ++shown; colourWaiting = false; },
                       [&](Clock::time_point until, bool forever) {
                         waits.push_back(forever);
                         if (forever) return true;
                         std::this_thread::sleep_until(until);
                         return false;
                       },
                       [&](Clock::time_point& due) {
                         if (!colourWaiting) return false;
                         due = colourDue;
                         return true;
                       });
  pacing.SetInterval(std::chrono::milliseconds(10));
  pacing.Present();
  colourWaiting = true;
  colourDue = Clock::now() + std::chrono::milliseconds(20);
  pacing.WaitEvent(-1);
  EXPECT_EQ(shown, 2) << "the colour change shown by a presentation of its own";
  EXPECT_EQ(waits, (std::vector<bool>{false, true}));
}

}  // namespace

