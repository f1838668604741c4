#include "patterns/samarra.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class SamarraTest : public PatternFixture {};

// Three to five colours, one band each. Band i starts a whole hundredth
// i/10..0.89 out and is 0.20 wide or more; one wider than that ends inside the
// face, while a band starting too far out for any more keeps 0.20 and may
// reach past the rim (the first step brings it back).
TEST_F(SamarraTest, ConstructorKeepsItsRanges) {
  SeenValues colours, inners[5], widths;
  bool sawPastTheRim = false;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    SamarraClock clock(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
    EXPECT_EQ(clock.Name, "SAMARRA");
    const int n = CyclingColourCount();
    colours.Add(n);
    ASSERT_EQ(clock.BandCount, n);
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(testing::Message() << "band " << i);
      const double inner = clock.BandInner[i - 1], width = clock.BandWidth[i - 1];
      EXPECT_NEAR(inner * 100, std::round(inner * 100), 1e-9);
      EXPECT_NEAR(width * 100, std::round(width * 100), 1e-9);
      inners[i - 1].Add(std::lround(inner * 100));
      widths.Add(std::lround(width * 100));
      EXPECT_GE(std::lround(width * 100), 20);
      if (std::lround(width * 100) > 20) {
        EXPECT_LT(inner + width, 1.0);
      }
      sawPastTheRim |= inner + width > 1.0;
    }
  }
  EXPECT_TRUE(colours.AreAll(3, 5));
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(inners[i - 1].SpanExactly(10 * i, 89)) << "band " << i;
  EXPECT_EQ(widths.Least(), 20);
  EXPECT_TRUE(sawPastTheRim);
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
