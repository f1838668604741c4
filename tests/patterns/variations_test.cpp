#include "patterns/variations.h"

#include <cmath>
#include <numbers>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class VariationsTest : public PatternFixture {
 protected:
  // A clock in a known state: hand straight up from (512, 384), still on screen.
  std::unique_ptr<VariationsClock> KnownClock() {
    auto c = std::make_unique<VariationsClock>(0, 18, 1024, 768);
    PrepareStep(0);
    c->CentreX = 512;
    c->CentreY = 384;
    c->SecondLength = 366;
    // Angles run clockwise from 12, and a polar segment is drawn at PrevAngle - 0.02. The added
    // 0.02 cancels that step back and leaves a quarter turn.
    c->PrevAngle = std::numbers::pi / 2 + 0.02;  // polar segments then lie along 3 o'clock
    c->ProfileIndex = 1;
    c->ProfileDivisor = 100;
    Palette.CycleColour = 7;
    PutHand(*c, 0, -366);
    return c;
  }
};

// One to five colours; a profile divisor 100..129 from the first row; either
// form, one end or both, either side.
TEST_F(VariationsTest, ConstructorKeepsItsRanges) {
  SeenValues colours, divisors, polars, bothEnds, sides;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    VariationsClock c(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(c, 18, 1024, 768));
    EXPECT_EQ(c.Name, "VARIATIONS");
    colours.Add(CyclingColourCount());
    divisors.Add(c.ProfileDivisor);
    EXPECT_EQ(c.ProfileIndex, 1);
    polars.Add(c.Polar);
    bothEnds.Add(c.BothEnds);
    sides.Add(c.ProfileSide);
  }
  EXPECT_TRUE(colours.AreAll(1, 5));
  EXPECT_TRUE(divisors.AreAll(100, 129));
  EXPECT_TRUE(polars.AreAll(0, 1));
  EXPECT_TRUE(bothEnds.AreAll(0, 1));
  EXPECT_TRUE(sides.AreAll(0, 1));
}

enum class Wander { None, Up, Down };

// The moves up and back are separate draws, so both can happen in one Step. The wanted values are
// those after the Step, once the limits of rows 1 to 50 and divisors 100 to 130 have been applied.
struct WalkCase {
  int16_t index, divisor;
  Wander wander;
  bool up, back;
  int16_t wantIndex, wantDivisor;
};

TEST_F(VariationsTest, IndexWalksAndDivisorWanders) {
  const WalkCase cases[] = {
      {20, 115, Wander::None, true, false, 21, 115},
      {20, 115, Wander::None, false, true, 19, 115},
      {1, 115, Wander::None, false, true, 1, 115},   // never below row 1
      {1, 115, Wander::None, true, true, 1, 115},    // up and straight back
      {50, 115, Wander::None, true, false, 1, 115},  // past row 50 back to 1
      {50, 115, Wander::None, true, true, 50, 115},  // back before the wrap is tested
      {20, 100, Wander::Up, false, false, 20, 101},
      {20, 100, Wander::Down, false, false, 20, 105},  // 99 jumps inside, not to the bound
      {20, 130, Wander::Down, false, false, 20, 129},
      {20, 130, Wander::Up, false, false, 20, 125},  // 131 jumps to 125
  };
  for (const auto& t : cases) {
    // A first draw of 9 or 10 makes the divisor wander and costs a second Random(11), where 6 or
    // more means up; 0 to 8 skips that draw. The predicate has to consume draws exactly as Step
    // does, or the seed it finds would steer a different case.
    const uint32_t seed = FindSeed([&] {
      const uint16_t a = Random(11);
      if (t.wander == Wander::None) {
        if (a > 8) return false;
      } else {
        if (a <= 8) return false;
        if ((Random(11) > 5) != (t.wander == Wander::Up)) return false;
      }
      return (Random(10) < 5) == t.up && (Random(100) < 5) == t.back;
    });
    auto c = KnownClock();
    c->ProfileIndex = t.index;
    c->ProfileDivisor = t.divisor;
    SetRandomSeed(seed);
    RecordDraws();
    c->Step(dc_);

    std::vector<uint16_t> expected = {11};
    if (t.wander != Wander::None) expected.push_back(11);
    expected.push_back(10);
    expected.push_back(100);  // made even when the index cannot go back
    EXPECT_EQ(DrawnBounds(draws_), expected) << "from row " << t.index << ", divisor " << t.divisor;
    EXPECT_EQ(c->ProfileIndex, t.wantIndex) << "from row " << t.index;
    EXPECT_EQ(c->ProfileDivisor, t.wantDivisor) << "from divisor " << t.divisor;
  }
}

// The side picks the starting point: 0 the inner one, 1 the outer one. With bothEnds the line runs
// to the other point, otherwise to the centre. Direction matters because the end pixel stays
// unpainted: for the upright hand side 0 leaves out (512, 25), side 1 leaves out (512, 380).
struct SegmentCase {
  bool polar, bothEnds;
  uint8_t side;
  int x0, y0, x1, y1;  // the segment in CycleColour, end excluded
};

TEST_F(VariationsTest, ErasesTheHandAndDrawsOneSegment) {
  // Row 1 over divisor 100: 0.01 and 0.98 of 366 are 3.66 and 358.68 pixels.
  const SegmentCase cases[] = {
      {false, true, 0, 512, 380, 512, 25},
      {false, true, 1, 512, 25, 512, 380},
      {false, false, 0, 512, 380, 512, 384},
      {false, false, 1, 512, 25, 512, 384},
      {true, true, 0, 516, 384, 871, 384},
      {true, false, 1, 871, 384, 512, 384},
  };
  // These draws neither wander the divisor nor move the index, so row 1 and divisor 100 hold for
  // the whole Step.
  const uint32_t seed =
      FindSeed([] { return Random(11) <= 8 && Random(10) >= 5 && Random(100) >= 5; });
  for (const auto& t : cases) {
    auto c = KnownClock();
    c->Polar = t.polar;
    c->BothEnds = t.bothEnds;
    c->ProfileSide = t.side;
    SetRandomSeed(seed);
    c->Step(dc_);

    ExpectedScreen want;  // the erased hand is all background; only the segment shows
    want.Line(t.x0, t.y0, t.x1, t.y1, 7);
    EXPECT_TRUE(SameScreen(want, Screen()))
        << "polar " << t.polar << ", both ends " << t.bothEnds << ", side " << int(t.side);
  }
}

TEST_F(VariationsTest, PolarSegmentLiesBehindTheErasedHand) {
  auto c = KnownClock();
  c->TipX = 0;
  c->TipY = -366;
  c->PrevAngle = 0.0;  // the erased hand points at 12; the segment lies 0.02 rad before it
  c->Polar = true;
  c->BothEnds = true;
  c->ProfileSide = 0;
  SetRandomSeed(FindSeed([] { return Random(11) <= 8 && Random(10) >= 5 && Random(100) >= 5; }));
  c->Step(dc_);
  // R = 3.66 and 358.68 at -0.02 rad: (-0.07, -3.66) and (-7.17, -358.61).
  ExpectedScreen want;
  // The outer point is 512 - 7.17 = 504.83, rounded to 505, and 384 - 358.61 = 25.39, rounded to
  // 25. A segment drawn at PrevAngle itself would stay at x = 512.
  want.Line(512, 380, 505, 25, 7);
  EXPECT_TRUE(SameScreen(want, Screen()));
}

TEST_F(VariationsTest, AMinuteAt1024x768) {
  auto c = std::make_unique<VariationsClock>(0, 18, 1024, 768);
  // 6000 frames make one simulated minute.
  RunClockFrames(*c, *clock_, 6000);
  EXPECT_TRUE(MatchesReference("tests/golden/variations-clock-1024x768.png", TheDisplay()));
}

}  // namespace
