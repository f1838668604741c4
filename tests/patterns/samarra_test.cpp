#include "patterns/samarra.h"

#include <gtest/gtest.h>

#include "platform/kernel/runtime.h"
#include "support/pattern_fixture.h"

namespace {

class SamarraTest : public PatternFixture {};

TEST_F(SamarraTest, ConstructorDrawsInOrder) {
  // Three bands, a centred clock, and a first band starting at 0.89, too far out
  // for a width draw.
  const std::vector<RandomDraw> forced =
      Concat({{{3, 0}}, AnySetUpCyclingDraws(3), CentredClockDraws(), {{80, 79}}});
  SetRandomSeed(SeedForDraws(forced));
  RecordDraws();
  SamarraClock clock(0, 18, 1024, 768);
  SetRandomObserver(nullptr);

  EXPECT_EQ(clock.Name, "SAMARRA");
  EXPECT_EQ(Palette.CycleSpan, 2);
  ASSERT_EQ(clock.BandCount, 3);
  EXPECT_EQ(clock.Radius, 375);  // the palette was set up before the clock drew
  for (size_t j = 0; j < forced.size(); ++j) {
    EXPECT_EQ(draws_[j].n, forced[j].n) << "draw " << j;
    if (forced[j].result != AnyResult) {
      EXPECT_EQ(draws_[j].result, forced[j].result) << "draw " << j;
    }
  }

  size_t at = forced.size() - 1;
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(testing::Message() << "band " << i);
    ASSERT_EQ(draws_[at].n, 90 - 10 * i);
    const double inner = (draws_[at++].result + 10 * i) / 100.0;
    EXPECT_EQ(clock.BandInner[i - 1], inner);
    ASSERT_EQ(draws_[at].n, 50);
    int w = Round((1 - inner) * (draws_[at++].result + 50));
    if (w < 20) {
      w = 20;
    } else {
      ASSERT_EQ(draws_[at].n, w - 20);
      w = draws_[at++].result + 20;
    }
    EXPECT_EQ(clock.BandWidth[i - 1], w / 100.0);
  }
  // The first band: no width draw, and the 0.97 limit is left to the first step.
  EXPECT_EQ(clock.BandInner[0], 0.89);
  EXPECT_EQ(clock.BandWidth[0], 0.20);
  EXPECT_EQ(draws_[23].n, 70);

  ASSERT_EQ(draws_[at].n, 5000);
  const int drifts = draws_[at].result;
  for (size_t j = at + 1; j < draws_.size(); ++j) ASSERT_EQ(draws_[j].n, 1000) << "draw " << j;
  EXPECT_TRUE(ReplaysAsRecorded({1, 3}, at, drifts));
}

TEST_F(SamarraTest, StepClampsThenDrawsTheBands) {
  SetRandomSeed(SeedForDraws({{3, 0}}));
  SamarraClock clock(0, 18, 1024, 768);
  ASSERT_EQ(clock.BandCount, 3);
  SelectSaverPalette(dc_);
  // The second hand on screen, horizontal, 100 pixels long.
  PutHand(clock, 100, 0);
  // Band 1 is past 0.85 and too wide; band 2 shrinks below the least width;
  // band 3 grows freely.
  clock.BandInner = {0.86, 0.2, 0.5};
  clock.BandWidth = {0.15, 0.1, 0.3};
  const std::vector<RandomDraw> factors = {{3, 1}, {3, 1}, {3, 0}, {3, 0}, {3, 2}, {3, 2}};
  StepForcing(clock, factors);  // inner then width, band after band

  // The inner end drops back to 0.84 first, and the 0.97 limit works from there.
  EXPECT_EQ(clock.BandInner[0], 0.84);
  EXPECT_DOUBLE_EQ(clock.BandWidth[0], 0.13);
  EXPECT_EQ(clock.BandInner[1], 0.2 * (199 / 200.0));
  EXPECT_EQ(clock.BandWidth[1], 0.1);
  EXPECT_EQ(clock.BandInner[2], 0.5 * (201 / 200.0));
  EXPECT_EQ(clock.BandWidth[2], 0.3 * (201 / 200.0));

  // The hand is erased; each band lies on its place in its own index.
  const std::vector<int> expected =
      Runs({{0, 20}, {6, 10}, {0, 20}, {7, 30}, {0, 4}, {5, 13}, {0, 4}});
  const std::vector<int> row = PixelsAlong(clock.CentreX, clock.CentreY, 1, 0, 101);
  EXPECT_TRUE(SamePixels(expected, row));
  for (int dy : {-1, 1})
    EXPECT_TRUE(SamePixels(Runs({{0, 101}}), PixelsAlong(clock.CentreX, clock.CentreY + dy, 1, 0, 101)));
  RestorePalette(dc_);
}

TEST_F(SamarraTest, MinutePicture) {
  SamarraClock clock(0, 18, 1024, 768);
  RunMinute(clock, *clock_);
  for (int i = 0; i < clock.BandCount; ++i) {
    EXPECT_LE(clock.BandInner[i], 0.85);
    EXPECT_GE(clock.BandWidth[i], 0.1);
    EXPECT_LE(clock.BandInner[i] + clock.BandWidth[i], 0.97 + 1e-12);
  }
  WritePicture("samarra");
}

}  // namespace
