#include "patterns/decorum.h"

#include <cmath>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class DecorumTest : public PatternFixture {
 protected:
  std::unique_ptr<DecorumClock> KnownClock(int16_t cy, int16_t tipY, double reach) {
    auto c = std::make_unique<DecorumClock>(0, 18, 1024, 768);
    PrepareStep(0);
    c->CentreX = 512;
    c->CentreY = cy;
    c->SecondLength = 300;
    c->Reach = reach;
    Palette.CycleColour = 8;  // the disc is index 5 whatever the cycling colour
    PutHand(*c, 0, tipY);
    return c;
  }
};

// One to four colours, and a reach of a whole hundredth 0.60..0.89.
TEST_F(DecorumTest, ConstructorKeepsItsRanges) {
  SeenValues colours, reaches;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    DecorumClock c(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(c, 18, 1024, 768));
    EXPECT_EQ(c.Name, "DECORUM");
    colours.Add(CyclingColourCount());
    EXPECT_NEAR(c.Reach * 100, std::round(c.Reach * 100), 1e-9);
    reaches.Add(std::lround(c.Reach * 100));
  }
  EXPECT_TRUE(colours.AreAll(1, 4));
  EXPECT_TRUE(reaches.AreAll(60, 89));
}

struct ReachCase {
  double reach;
  uint16_t factorDraw;
  int boundaryY;  // P on the hand from (512, 384) to the tip (512, 84)
  double wantReach;
};

TEST_F(DecorumTest, BoundaryIsTakenBeforeReachChanges) {
  const ReachCase cases[] = {
      {0.85, 2, 129, 0.84},     // 0.8585 is pulled back, but this step still uses 0.85
      {0.89, 0, 117, 0.84},     // a start above the bound is used once
      {0.60, 0, 204, 0.594},    // 0.99
      {0.60, 1, 204, 0.60},     // 1.00
      {0.60, 2, 204, 0.606},    // 1.01
  };
  for (const auto& t : cases) {
    const uint32_t seed = FindSeed([&] { return Random(3) == t.factorDraw; });
    auto c = KnownClock(384, -300, t.reach);
    SetRandomSeed(seed);
    RecordDraws();
    c->Step(dc_);

    ASSERT_EQ(draws_.size(), 1u);
    EXPECT_EQ(draws_[0].n, 3);
    EXPECT_DOUBLE_EQ(c->Reach, t.wantReach) << "from " << t.reach;
    ExpectedScreen want;  // index 5 from the centre out to P, background from P to the tip
    want.Line(512, 384, 512, 84, 5);
    want.Line(512, t.boundaryY, 512, 84, 0);
    EXPECT_TRUE(SameScreen(want, Screen())) << "from " << t.reach;
  }
}

TEST_F(DecorumTest, ProductIsRoundedBeforeTheCentreIsAdded) {
  // -5 x 0.5 = -2.5 rounds to -2, so P is 383 - 2 = 381; rounding 380.5 would give 380.
  auto c = KnownClock(383, -5, 0.5);
  c->Step(dc_);
  ExpectedScreen want;
  want.Line(512, 383, 512, 378, 5);
  want.Line(512, 381, 512, 378, 0);
  EXPECT_TRUE(SameScreen(want, Screen()));
}

TEST_F(DecorumTest, TinyReachLeavesTheWholeLineInBackground) {
  auto c = KnownClock(384, -300, 0.001);
  SelectPen(dc_, Palette.TextColour);
  SetPixel(dc_, 512, 84, PALETTEINDEX(1));  // the tip is not part of the line: left alone
  c->Step(dc_);
  ExpectedScreen want;
  want.Pixel(512, 84, 1);
  EXPECT_TRUE(SameScreen(want, Screen()));  // the centre pixel too is background
  EXPECT_GT(c->Reach, 0.0);
}

TEST_F(DecorumTest, AMinuteAt1024x768) {
  auto c = std::make_unique<DecorumClock>(0, 18, 1024, 768);
  RunClockFrames(*c, *clock_, 6000);
  EXPECT_TRUE(MatchesReference("tests/golden/decorum-clock-1024x768.png", TheDisplay()));
}

}  // namespace
