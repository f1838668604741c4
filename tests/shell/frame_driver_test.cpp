/*
 * Runs a ClockWindow on scripted time, one frame per loop pass, and checks at which moments one
 * clock gives way to the next. Each pass sets the frame on the time source before drawing, so the
 * window draws at the moment under test. Hooks on the end and the making of a clock collect the
 * evidence, and the assertions after the loop judge it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "clock/clock.h"
#include "clock/factory.h"
#include "clock/panel.h"
#include "shell/clock_window.h"
#include "support/saver_fixture.h"

namespace {

// One change of clock, filled in two steps: the done hook stores the outgoing clock's values, and
// the made hook then adds newNumber.
struct Replacement {
  int64_t frame;
  uint16_t oldSecond;
  int16_t oldMinutesElapsed;
  uint8_t oldNumber, newNumber;
};

class FrameDriverTest : public SaverFixture {
 protected:
  void SetUp() override {
    SaverFixture::SetUp();
    CreateFonts();
  }
};

TEST_F(FrameDriverTest, ReplacesOnlyAtMinuteStartsAfterThreeMinuteChanges) {
  std::vector<Replacement> replacements;
  uint8_t lastNumber = 0;
  Hooks.ClockDoneHook = [&](const Clock& c) {
    replacements.push_back({clock_->Frame(), c.Second, c.MinutesElapsed, lastNumber, 0});
  };
  Hooks.ClockMadeHook = [&](const Clock&) {
    // The list is still empty when a clock is made before any has ended, so that one completes no
    // entry.
    if (!replacements.empty()) replacements.back().newNumber = Factory.LastPatternNumber;
    lastNumber = Factory.LastPatternNumber;
  };
  ClockWindow window(nullptr, AppTitle, 0);
  lastNumber = Factory.LastPatternNumber;
  ASSERT_TRUE(window.FirstFrame);

  size_t checked = 0;
  for (int64_t frame = 0; frame <= 60000; ++frame) {
    clock_->SetFrame(frame);
    // Read before DrawFrame, because the flag tells whether the coming draw is a full one.
    const bool first = window.FirstFrame;
    if (first) RecordDraws();
    window.DrawFrame();
    if (first) {
      // The full redraw lays the panel out afresh and draws face, hands and time.
      ASSERT_GE(draws_.size(), 3u) << "frame " << frame;
      EXPECT_EQ(draws_[0].n, 15);
      EXPECT_EQ(draws_[1].n, 50);
      EXPECT_EQ(draws_[2].n, 50);
      const Clock& c = *Clocks.CurrentClock;
      EXPECT_EQ(PixelIndex(c.CentreX, c.CentreY - c.Radius), Palette.TextColour)
          << "the face's outer ring";
      EXPECT_EQ(Panel.LastMinuteText.size(), 2u);
      EXPECT_NE(Panel.LastMinuteText, "99") << "the time is drawn in the same frame";
      SetRandomObserver(nullptr);
      ++checked;
    }
  }
  ASSERT_GE(replacements.size(), 2u);
  // One full redraw for the initial clock and one for each replacement.
  EXPECT_EQ(checked, replacements.size() + 1);
  for (const Replacement& r : replacements) {
    EXPECT_EQ(r.oldSecond, 0) << "frame " << r.frame;
    EXPECT_GT(r.oldMinutesElapsed, 2) << "frame " << r.frame;
    EXPECT_NE(r.oldNumber, r.newNumber) << "frame " << r.frame;
    // Frames are hundredths of a second: frame 3000 is 12:01:00, and 6000 more make a minute.
    EXPECT_EQ(r.frame % 6000, 3000) << "12:00:30 plus whole minutes";
  }
  // The first clock, made at 12:00:30, sees its third minute change at 12:03:00.
  EXPECT_GE(replacements.front().frame, 15000);
}

TEST_F(FrameDriverTest, NoFrameAtSecondZeroMeansNoReplacementThatMinute) {
  // Frames 7 s apart from 12:00:30 see a second 0 only at 12:04, 12:11, 12:18, ...
  clock_ = std::make_shared<ScriptedClock>(DateOfDay{2026, 12, 22, 2}, TimeOfDay{12, 0, 30, 0}, 700);
  SetTimeSource(clock_);
  int replaced = 0;
  Hooks.ClockDoneHook = [&](const Clock& c) {
    ++replaced;
    EXPECT_EQ(c.Second, 0);
  };
  ClockWindow window(nullptr, AppTitle, 0);
  std::vector<int> minutesAtZero;
  // 600 steps of 7 s cover 70 minutes. Second 0 comes at frame 30 (210 s, 12:04:00) and every 60
  // frames after, ten times in all.
  for (int64_t frame = 0; frame <= 600; ++frame) {
    clock_->SetFrame(frame);
    window.DrawFrame();
    if (Clocks.CurrentClock->Second == 0 && Clocks.CurrentClock->Hundredths == 0)
      minutesAtZero.push_back(Clocks.CurrentClock->Hour * 60 + Clocks.CurrentClock->Minute);
  }
  ASSERT_GE(minutesAtZero.size(), 8u);
  for (int m : minutesAtZero) EXPECT_EQ((m - (12 * 60 + 4)) % 7, 0) << "minute " << m % 60;
  EXPECT_GE(replaced, 1);
  EXPECT_LE(replaced, int(minutesAtZero.size()));
}

}  // namespace
