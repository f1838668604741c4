/*
 * Checks where a clock puts its face and hands and how its second hand sweeps from one Update to
 * the next, with the time set by hand and the random draws fixed in advance. ProbeClock records
 * its state whenever Step is called, so a test builds a clock, moves the time on, calls Update and
 * reads what was recorded. The first Update that finds a new time sets the tip without calling
 * Step, so the sweep tests spend one Update on that before they measure. The tests at the end
 * cover the spread and drawing of a hand and the credits, without a ProbeClock.
 */
#include "clock/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "support/saver_fixture.h"

namespace {

// A pattern that draws nothing and remembers what every Step saw.
class ProbeClock : public Clock {
 public:
  // Copied during the call, because the clock overwrites these members as it sweeps. The tip is
  // still the one being left: in SweepCrossesTheMinuteBoundary the step that turns it from -1 to 0
  // records -1.
  struct Seen {
    double angle, prevAngle;
    int16_t tipX, tipY;
  };
  ProbeClock(int16_t l, int16_t t, int16_t r, int16_t b) {
    Init(l, t, r, b);
    Name = "PROBE";
    SetUpCycling(3);
  }
  void Step(HDC) override { seen.push_back({Angle, PrevAngle, TipX, TipY}); }
  std::vector<Seen> seen;
};

// Shares one ManualTime with the time source, so a later At changes what a clock already built
// reads at its next Update.
class ClockTest : public SaverFixture {
 protected:
  void SetUp() override {
    SaverFixture::SetUp();
    manual_ = std::make_shared<ManualTime>();
    SetTimeSource(manual_);
  }
  // A clock whose offsets and margin come out as asked.
  std::unique_ptr<ProbeClock> MakeClock(int width, int height, int offsetX, int offsetY,
                                        int margin) {
    // Building the clock takes these draws in this order: vertical offset, horizontal offset,
    // margin. Adding 35 turns an offset into its draw, so offsets run from -35 to 34: an offsetY
    // of -35 asks for 0 out of 70. Any draw made between seeding and building would shift all
    // three.
    SetRandomSeed(SeedForDraws({{70, uint16_t(offsetY + 35)},
                                {70, uint16_t(offsetX + 35)},
                                {10, uint16_t(margin)}}));
    return std::make_unique<ProbeClock>(0, 18, width, height);
  }
  // The last argument is hundredths of a second. One hundredth is 30 sweep positions, so a full
  // turn is 6000 * 30 = 180000.
  void At(uint16_t h, uint16_t m, uint16_t s, uint16_t hs) { manual_->Set(h, m, s, hs); }
  std::shared_ptr<ManualTime> manual_;
};

// The face lies midway between the top at 18 and the bottom: (18 + 480) / 2 = 249, which leaves a
// radius of 480 - 249 = 231. NoTip and NoSweep must still stand, since no Update has run.
TEST_F(ClockTest, PlacesTheFaceAndHandsForTheScreenSize) {
  struct Case {
    int width, height;
    int16_t centreX, centreY, radius, second, minute, hour;
  } cases[] = {{640, 480, 400, 249, 231, 222, 211, 178},
               {1024, 768, 640, 393, 375, 366, 348, 293}};
  for (const Case& c : cases) {
    auto clock = MakeClock(c.width, c.height, 0, 0, 0);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(clock->CentreX, c.centreX);
    EXPECT_EQ(clock->CentreY, c.centreY);
    EXPECT_EQ(clock->Radius, c.radius);
    EXPECT_EQ(clock->SecondLength, c.second);
    EXPECT_EQ(clock->MinuteLength, c.minute);
    EXPECT_EQ(clock->HourLength, c.hour);
    EXPECT_EQ(clock->HourHand->HalfWidth, 5);
    EXPECT_EQ(clock->HourHand->Length, c.hour);
    EXPECT_EQ(clock->MinuteHand->HalfWidth, 4);
    EXPECT_EQ(clock->MinuteHand->Length, c.minute);
    EXPECT_EQ(clock->TipX, NoTip);
    EXPECT_EQ(clock->SweepPos, NoSweep);
  }
}

// The radius is the shortest distance from the shifted centre to an edge, less the margin. With
// offsetY 34 and margin 9 the centre is at 249 + 34 = 283, so 480 - 283 - 9 = 188. With offsetX
// -35 it is at 365, and 365 - 160 = 205 to the left edge of the clock area.
TEST_F(ClockTest, RadiusTouchesTheNearestEdge) {
  struct Case {
    int width, height, offsetX, offsetY, margin;
    int16_t radius;
  } cases[] = {
      {640, 480, 0, -35, 0, 196},   // top edge
      {640, 480, 0, 34, 9, 188},    // bottom edge, with margin
      {640, 480, 34, 0, 5, 201},    // right edge
      {640, 480, -35, 0, 0, 205},   // left edge of the clock area
      {1920, 1080, 0, 0, 0, 531},
      {1280, 1024, 0, 0, 0, 503},
  };
  for (const Case& c : cases) {
    auto clock = MakeClock(c.width, c.height, c.offsetX, c.offsetY, c.margin);
    EXPECT_EQ(clock->OffsetX, c.offsetX);
    EXPECT_EQ(clock->OffsetY, c.offsetY);
    EXPECT_EQ(clock->Margin, c.margin);
    EXPECT_EQ(clock->Radius, c.radius)
        << c.width << "x" << c.height << " offset " << c.offsetX << "," << c.offsetY
        << " margin " << c.margin;
  }
}

TEST_F(ClockTest, FirstUpdateAtConstructionTimeDoesNothing) {
  At(12, 0, 30, 0);
  auto clock = MakeClock(640, 480, 0, 0, 0);
  RecordDraws();
  clock->Update(dc_);
  // These are random draws, not drawing calls: an Update with no new time must not use up any.
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(clock->TipX, NoTip);

  At(12, 0, 30, 1);
  clock->Update(dc_);
  EXPECT_TRUE(clock->seen.empty()) << "the first tip never calls Step";
  EXPECT_EQ(clock->TipX, 0);
  EXPECT_EQ(clock->TipY, 222);
  EXPECT_EQ(clock->SweepPos, (30 * 100 + 1) * 30);
  // The second hand is drawn in TextColour from the centre down to the tip.
  EXPECT_EQ(PixelIndex(400, 249 + 100), Palette.TextColour);
}

// Goes through one minute a hundredth at a time, from 12:00:00.01, which sets the first tip, to
// 12:01:00.00.
TEST_F(ClockTest, StepsOnceForEveryNewTipPixelOfAMinute) {
  At(12, 0, 0, 0);
  auto clock = MakeClock(640, 480, 0, 0, 0);
  At(12, 0, 0, 1);
  clock->Update(dc_);
  int frames = 0;
  for (int t = 2; t <= 6000; ++t, ++frames) {
    At(12, uint16_t(t / 6000), uint16_t(t / 100 % 60), uint16_t(t % 100));
    clock->Update(dc_);
  }
  // Every step moves the tip by at most one pixel in each direction, to a new pixel.
  for (size_t i = 1; i < clock->seen.size(); ++i) {
    const auto& a = clock->seen[i - 1];
    const auto& b = clock->seen[i];
    ASSERT_LE(std::abs(a.tipX - b.tipX), 1) << "step " << i;
    ASSERT_LE(std::abs(a.tipY - b.tipY), 1) << "step " << i;
    ASSERT_TRUE(a.tipX != b.tipX || a.tipY != b.tipY) << "step " << i;
  }
  // The exact count catches skipped and repeated pixels along the whole circle.
  EXPECT_EQ(clock->seen.size(), 1760u);  // about 1760 for a hand of 222
  EXPECT_EQ(clock->StepCount, int64_t(clock->seen.size()));
  EXPECT_EQ(clock->MinutesElapsed, 1);
}

TEST_F(ClockTest, SweepCrossesTheMinuteBoundary) {
  // A hand of 522 moves its tip within the 30 positions before zero.
  At(12, 0, 59, 98);
  auto clock = MakeClock(1920, 1080, 0, 0, 0);
  ASSERT_EQ(clock->SecondLength, 522);
  At(12, 0, 59, 99);
  clock->Update(dc_);
  ASSERT_EQ(clock->SweepPos, 179970);
  ASSERT_EQ(clock->TipX, -1);
  // Three hundredths later the position is 2 * 30 = 60. The sweep starts from 179970 - 180000 =
  // -30, so it runs forward through zero instead of back round the dial.
  At(12, 1, 0, 2);
  clock->Update(dc_);
  EXPECT_EQ(clock->SweepPos, 60);
  EXPECT_EQ(clock->MinutesElapsed, 1);
  // The tip changes twice in those 90 positions, from -1 to 0 and then from 0 to 1.
  ASSERT_EQ(clock->seen.size(), 2u);
  const double twoPi = 2 * std::numbers::pi;
  // Position -27 turns the tip from -1 to 0: a negative angle after one close to 2 pi.
  EXPECT_DOUBLE_EQ(clock->seen[0].angle, (2.0 * -27) * std::numbers::pi / 180000.0);
  EXPECT_NEAR(clock->seen[0].prevAngle, twoPi, 0.002);
  EXPECT_EQ(clock->seen[0].tipX, -1);
  // The next step sees the negative angle as the previous one.
  EXPECT_LT(clock->seen[1].prevAngle, 0);
  EXPECT_GT(clock->seen[1].angle, 0);
  EXPECT_EQ(clock->seen[1].tipX, 0);
}

// The hand never runs backwards: a target behind it is reached by going on round the dial. The
// start, 90030, becomes 90030 - 180000 = -89970, which is why the first angle is just above -pi.
TEST_F(ClockTest, TimeSetBackSweepsAlmostAFullTurn) {
  At(12, 0, 30, 0);
  auto clock = MakeClock(640, 480, 0, 0, 0);
  At(12, 0, 30, 1);
  clock->Update(dc_);
  At(12, 0, 27, 1);
  clock->Update(dc_);
  // From 30.01 round to 27.01: 57 of 60 seconds, every tip pixel stepped.
  EXPECT_NEAR(double(clock->seen.size()), 1760 * 57.0 / 60, 15);
  EXPECT_LT(clock->seen.front().angle, 0);
  EXPECT_NEAR(clock->seen.front().angle, -std::numbers::pi + 0.001, 0.01);
}

// Whole minutes are dropped from the sweep: from 30.01 to 40.01 the hand turns 10 seconds, a sixth
// of 1760 or about 293 steps, though 130 seconds have passed.
TEST_F(ClockTest, TimeForwardByMinutesSweepsOnlyWithinTheMinute) {
  At(12, 0, 30, 0);
  auto clock = MakeClock(640, 480, 0, 0, 0);
  At(12, 0, 30, 1);
  clock->Update(dc_);
  At(12, 2, 40, 1);
  clock->Update(dc_);
  EXPECT_NEAR(double(clock->seen.size()), 1760 / 6.0, 10);
  EXPECT_GT(clock->seen.front().angle, 0);
  EXPECT_EQ(clock->MinutesElapsed, 1) << "one change of the minute was seen";
}

// Hour and minute change while the seconds and hundredths stay at 30.05, so the sweep position is
// the same. The clock must take over the new time and count the minute without drawing or
// stepping.
TEST_F(ClockTest, UnchangedSecondOnlyRefreshesTheTime) {
  At(12, 0, 30, 0);
  auto clock = MakeClock(640, 480, 0, 0, 0);
  At(12, 0, 30, 5);
  clock->Update(dc_);
  const Surface before = TheDisplay().screen;
  RecordDraws();
  At(13, 1, 30, 5);
  clock->Update(dc_);
  EXPECT_EQ(clock->Hour, 13);
  EXPECT_EQ(clock->Minute, 1);
  EXPECT_EQ(clock->MinutesElapsed, 1);
  EXPECT_TRUE(draws_.empty()) << "no drift step";
  EXPECT_TRUE(clock->seen.empty());
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x)
      ASSERT_EQ(before.At(x, y), TheDisplay().screen.At(x, y)) << "pixel (" << x << ", " << y << ")";
}

// The spread is the direction of the hand's base, across the hand, in sectors of about 45 degrees.
// A hand and its opposite share one, as 0 and 180 both give (1, 0). The cases stand on both sides
// of each change, and 361 lies past a full turn.
TEST(HandSpread, SectorBounds) {
  struct Case {
    int degrees;
    int16_t sx, sy;
  } cases[] = {{0, 1, 0},    {22, 1, 0},   {23, 1, 1},   {67, 1, 1},   {68, 0, 1},
               {112, 0, 1},  {113, -1, 1}, {158, -1, 1}, {159, 1, 0},  {202, 1, 0},
               {203, 1, 1},  {248, 1, 1},  {249, 0, 1},  {292, 0, 1},  {293, -1, 1},
               {338, -1, 1}, {339, 1, 0},  {360, 1, 0},  {361, 1, 0}};
  for (const Case& c : cases) {
    // Neither value is a possible spread, so an output left unwritten fails the test.
    int16_t sx = 9, sy = 9;
    HandSpread(c.degrees, sx, sy);
    EXPECT_EQ(sx, c.sx) << c.degrees << " degrees";
    EXPECT_EQ(sy, c.sy) << c.degrees << " degrees";
  }
}

class HandTest : public SaverFixture {};

// The hand has half width 4 and length 50 about (100, 100), and Draw takes its tip relative to
// that centre. At 12 o'clock the base is horizontal, so x = 97 falls in the low tone and x = 103
// in the high one.
TEST_F(HandTest, TwoTonesAndErasingOnlyWhenTheTipMoves) {
  SelectSaverPalette(dc_);
  ClockHand hand(4, 50, 100, 100);
  hand.Draw(dc_, 0, -50, 0.0);  // 12 o'clock: horizontal base
  EXPECT_EQ(hand.LastSpreadX, 1);
  EXPECT_EQ(hand.LastSpreadY, 0);
  EXPECT_EQ(PixelIndex(97, 100), Palette.HandColourLow);
  EXPECT_EQ(PixelIndex(97, 101), Palette.HandColourLow)
      << "every stroke is doubled one pixel lower";
  EXPECT_EQ(PixelIndex(100, 100), Palette.HandColourHigh);
  EXPECT_EQ(PixelIndex(103, 100), Palette.HandColourHigh);
  EXPECT_EQ(PixelIndex(100, 70), Palette.HandColourLow)
      << "the low side is drawn last, over the tip";

  // Same tip: drawn again in place, repairing what lay across it.
  TheDisplay().screen.Set(100, 80, 9);
  hand.Draw(dc_, 0, -50, 1.0);
  EXPECT_NE(PixelIndex(100, 80), 9);
  EXPECT_EQ(hand.LastSpreadX, 1) << "the old spread is kept while the tip stands";

  // Moved tip: the old fan goes black, the new one stands at 3 o'clock.
  const double quarter = std::numbers::pi / 2;
  // Erasing needs the old tip and the old spread, which is why the hand keeps them until the tip
  // moves. The new angle is 90 degrees, so the spread turns to (0, 1).
  hand.Draw(dc_, 50, 0, quarter);
  EXPECT_EQ(PixelIndex(100, 70), Palette.BackColour);
  EXPECT_EQ(PixelIndex(100, 55), Palette.BackColour);
  EXPECT_EQ(hand.LastSpreadX, 0);
  EXPECT_EQ(hand.LastSpreadY, 1);
  EXPECT_EQ(PixelIndex(130, 100), Palette.HandColourLow);
  RestorePalette(dc_);
}

TEST_F(HandTest, CreditsNeedARadiusAboveSeventy) {
  CreateFonts();
  for (int16_t radius : {70, 71}) {
    // Cleared for both radii, so that any pixel other than 0 counted below comes from DrawCredits.
    TheDisplay().screen.Fill(0);
    HDC dc = GetDC(nullptr);
    SelectSaverPalette(dc);
    struct Bare : Clock {
      Bare() {
        Init(0, 18, 640, 480);
        Name = "SILK";
      }
      void Step(HDC) override {}
    } clock;
    // Overrides what Init worked out, to test both sides of the limit.
    clock.Radius = radius;
    clock.DrawCredits(dc);
    int lit = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) lit += TheDisplay().screen.At(x, y) != 0;
    if (radius == 70)
      EXPECT_EQ(lit, 0);
    else
      EXPECT_GT(lit, 100);
    RestorePalette(dc);
    ReleaseDC(nullptr, dc);
  }
  DeleteFonts();
}

}  // namespace
