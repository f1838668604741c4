/*
 * Checks the date and time answered by GetDate and GetTime, first from a scripted clock and then
 * from the system's. Each scripted case sets the clock's frame, installs it as the time source and
 * compares every field read back. The real clock's answer cannot be known, so it is only held
 * within bounds.
 */
#include "platform/kernel/systime.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScriptedClock, MovesByFramesAcrossMidnightAndMonths) {
  struct Case {
    DateOfDay start;
    TimeOfDay time;
    // The step is in hundredths of a second per frame: 25 * 4 frames = 100, one second later.
    int64_t step, frame;
    DateOfDay date;
    TimeOfDay expected;
  } cases[] = {
      {{2026, 12, 22, 0}, {12, 0, 30, 0}, 1, 0, {2026, 12, 22, 2}, {12, 0, 30, 0}},
      {{2026, 12, 22, 0}, {12, 0, 30, 0}, 1, 6001, {2026, 12, 22, 2}, {12, 1, 30, 1}},
      {{2026, 12, 31, 0}, {23, 59, 59, 99}, 1, 1, {2027, 1, 1, 5}, {0, 0, 0, 0}},
      {{2024, 2, 28, 0}, {23, 0, 0, 0}, 360000, 1, {2024, 2, 29, 4}, {0, 0, 0, 0}},
      {{1999, 1, 7, 0}, {0, 0, 0, 0}, 25, 4, {1999, 1, 7, 4}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    auto clock = std::make_shared<ScriptedClock>(c.start, c.time, c.step);
    clock->SetFrame(c.frame);
    SetTimeSource(clock);
    DateOfDay d;
    TimeOfDay t;
    GetDate(d);
    GetTime(t);
    SCOPED_TRACE(testing::Message() << c.start.year << "-" << c.start.month << "-" << c.start.day
                                    << " frame " << c.frame);
    EXPECT_EQ(d.year, c.date.year);
    EXPECT_EQ(d.month, c.date.month);
    EXPECT_EQ(d.day, c.date.day);
    EXPECT_EQ(d.dayOfWeek, c.date.dayOfWeek);
    EXPECT_EQ(t.hour, c.expected.hour);
    EXPECT_EQ(t.minute, c.expected.minute);
    EXPECT_EQ(t.second, c.expected.second);
    EXPECT_EQ(t.hundredths, c.expected.hundredths);
  }
  // The source outlasts this test; left in place, the last case's 1999 would fail the year check
  // below.
  SetTimeSource(nullptr);
}

TEST(SystemClock, AnswersAPlausibleLocalTime) {
  DateOfDay d;
  TimeOfDay t;
  GetDate(d);
  GetTime(t);
  EXPECT_GE(d.year, 2024);
  EXPECT_LE(d.dayOfWeek, 6);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.hundredths, 99);
}

}  // namespace
