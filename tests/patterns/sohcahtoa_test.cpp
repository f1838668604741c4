/*
 * Checks a clock pattern that, at each step, erases the old second hand and draws one segment
 * whose two ends are set by sine, cosine or arc tangent terms. Two slowly drifting biases feed the
 * terms, and one random draw per step, plus a second when a bias lands on 0, decides which bias
 * moves. The tests run from the constructor's random ranges, through one term and one step from a
 * known state, to several steps in a row and a full minute. Clock, palette, pens and random
 * generator act together, so each test sets the world up before it builds a clock.
 */
#include "patterns/sohcahtoa.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gdi/object.h"
#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class SohcahtoaTest : public PatternFixture {};

// One to five colours (one is two on a palette display), the polar form only
// with three or more; biases -499..499 across and -99..99 down, moving across
// first; each term sine, cosine or arc tangent; a bias divisor 10..14, cut to
// 0.6 of it (6..8) when a term is the arc tangent.
TEST_F(SohcahtoaTest, ConstructorKeepsItsRanges) {
  for (int depth : {24, 8}) {
    // Index 0 of modes stays empty so that the indices match the term numbers 1 and 2.
    SeenValues colours, polarColours, biasesX, biasesY, modes[3], divisors, arcTangentDivisors;
    for (uint32_t seed : ManySeeds()) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", seed " << seed);
      Restart(depth, seed);
      SohcahtoaClock clock(0, 18, 1024, 768);
      EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
      EXPECT_EQ(clock.Name, "SOHCAHTOA");
      const int n = CyclingColourCount();
      colours.Add(n);
      // Polar seeds are counted apart because the plain form may have any colour count, which
      // would hide a polar clock with fewer than three.
      if (clock.Polar) polarColours.Add(n);
      biasesX.Add(clock.BiasX);
      biasesY.Add(clock.BiasY);
      EXPECT_EQ(clock.BiasStepX, 1);
      EXPECT_EQ(clock.BiasStepY, -1);
      EXPECT_TRUE(clock.MovingX);
      modes[1].Add(clock.TermModes[1]);
      modes[2].Add(clock.TermModes[2]);
      // One arc tangent among the two terms is enough to shrink the divisor that both share: 10
      // becomes 6, and 14 becomes 8.4, kept as 8.
      const bool arcTangent = clock.TermModes[1] == 3 || clock.TermModes[2] == 3;
      (arcTangent ? arcTangentDivisors : divisors).Add(clock.BiasDivisor);
    }
    SCOPED_TRACE(testing::Message() << "depth " << depth);
    EXPECT_TRUE(colours.AreAll(depth == 8 ? 2 : 1, 5));
    EXPECT_TRUE(polarColours.AreAll(3, 5));
    EXPECT_TRUE(biasesX.Within(-499, 499));
    EXPECT_TRUE(biasesY.Within(-99, 99));
    // The biases have too many values to expect each one, so Within checks the limits and these
    // two lines check that the seeds come near the lower ends.
    EXPECT_LT(biasesX.Least(), -400);
    EXPECT_LT(biasesY.Least(), -80);
    EXPECT_TRUE(modes[1].AreAll(1, 3));
    EXPECT_TRUE(modes[2].AreAll(1, 3));
    EXPECT_TRUE(divisors.AreAll(10, 14));
    EXPECT_TRUE(arcTangentDivisors.AreAll(6, 8));
  }
}

// A zero denominator, -0.0 included, makes the quotient 0: sine and arc tangent give 0, cosine
// gives 1. The other rows pin the scale. Results are absolute values, and the arc tangent is
// multiplied by 2 / pi to stay below 1, so -1 / 1 gives pi/4 * 2/pi = 0.5.
TEST_F(SohcahtoaTest, TermsAtAZeroDenominatorAreTheFunctionsAtZero) {
  auto clock = MakeCentred<SohcahtoaClock>(0, 18, 1024, 768);
  struct Case {
    uint8_t mode;
    double num, den, value;
  } cases[] = {
      {1, 5, 0, 0},   {2, 5, 0, 1},   {3, 5, 0, 0},   {1, -7, -0.0, 0},
      {1, 1, 2, std::sin(0.5)},       {2, -3, 1, std::fabs(std::cos(-3.0))},
      {3, -1, 1, 0.5},                {3, 1e9, 1, 1.0 - 2 / std::numbers::pi * 1e-9},
  };
  for (const Case& c : cases) {
    clock->TermModes[1] = c.mode;
    clock->TermModes[2] = c.mode;
    for (int term : {1, 2})
      EXPECT_NEAR(clock->TermValue(c.num, c.den, term), c.value, 1e-15)
          << "mode " << int(c.mode) << ", " << c.num << " / " << c.den;
  }
}

// One step from a known state: the hand erased, one segment drawn, the draws it
// makes and the biases it leaves.
TEST_F(SohcahtoaTest, StepErasesTheHandAndDrawsOneSegment) {
  struct State {
    int16_t biasX, biasY, stepX, stepY;
    bool movingX;
  };
  // Ends are offsets from the centre. In a plain case the first is the tip times fx, the term of
  // tipX / (tipY + biasX / divisor), and the second the tip times fy, the term of tipY / (tipX +
  // biasY / divisor), with the biases already moved. For "plain", 175 / (-321 + 121 / 12) is
  // -0.563, its sine 0.533 without the sign, and 0.533 * (175, -321) rounds to (93, -171).
  struct Case {
    const char* what;
    int16_t tipX, tipY;
    int16_t divisor;
    bool polar;
    uint8_t modeX, modeY;
    int16_t span, colour;
    State before;
    // Each draw is a bound and its forced result. Random(100) comes first and switches the moving
    // bias above 95, before the move; Random(10) follows only if the moved bias is now 0, and
    // hands over above 5.
    std::vector<RandomDraw> draws;
    State after;
    int x1, y1, x2, y2, pen;
  } cases[] = {
      {"plain", 175, -321, 12, false, 1, 2, 3, 7,
       {120, -40, 1, -1, true}, {{100, 10}}, {121, -40, 1, -1, true},
       93, -171, 52, -95, 7},
      {"polar, behind the new angle", 175, -321, 7, true, 3, 1, 4, 9,
       {120, -40, 1, -1, true}, {{100, 10}}, {121, -40, 1, -1, true},
       57, -107, 163, -306, 9},
      {"x denominator 0, cosine: first end on the tip", 175, -5, 10, false, 2, 3, 3, 5,
       {49, -40, 1, -1, true}, {{100, 0}}, {50, -40, 1, -1, true},
       175, -5, 3, 0, 5},
      {"x denominator 0, sine: first end at the centre", 175, -5, 10, false, 1, 3, 3, 5,
       {49, -40, 1, -1, true}, {{100, 0}}, {50, -40, 1, -1, true},
       0, 0, 3, 0, 5},
      {"y denominator 0, cosine: the whole hand again", 0, -366, 12, false, 1, 2, 2, 6,
       {76, 0, 1, -1, true}, {{100, 0}}, {77, 0, 1, -1, true},
       0, 0, 0, -366, 6},
      {"x turns at 3000 and still moves", 175, -321, 12, false, 1, 2, 3, 6,
       {3000, 500, 1, -1, true}, {{100, 50}}, {2999, 500, -1, -1, false},
       110, -202, 16, -29, 6},
      {"y turns at -3000 and still moves", 175, -321, 12, false, 1, 2, 3, 6,
       {-10, -3000, 1, -1, false}, {{100, 50}}, {-10, -2999, 1, 1, true},
       91, -166, 73, -133, 6},
      {"x reaches 0 and hands over", 175, -321, 12, false, 1, 2, 3, 6,
       {-1, -40, 1, -1, true}, {{100, 3}, {10, 6}}, {0, -40, 1, -1, false},
       91, -166, 52, -95, 6},
      {"x reaches 0 and keeps moving", 175, -321, 12, false, 1, 2, 3, 6,
       {-1, -40, 1, -1, true}, {{100, 3}, {10, 5}}, {0, -40, 1, -1, true},
       91, -166, 52, -95, 6},
      {"y reaches 0 and hands over", 175, -321, 12, false, 1, 2, 3, 6,
       {120, 1, 1, -1, false}, {{100, 0}, {10, 9}}, {120, 0, 1, -1, true},
       93, -171, 46, -84, 6},
      {"a draw of 96 hands over at once", 175, -321, 12, false, 1, 2, 3, 6,
       {120, -40, 1, -1, true}, {{100, 96}}, {120, -41, 1, -1, false},
       93, -171, 52, -95, 6},
      {"a draw of 95 does not", 175, -321, 12, false, 1, 2, 3, 6,
       {120, -40, 1, -1, true}, {{100, 95}}, {121, -40, 1, -1, true},
       93, -171, 52, -95, 6},
      {"two colours, fx < fy", 175, -321, 7, false, 3, 1, 1, 8,
       {120, -40, 1, -1, true}, {{100, 10}}, {121, -40, 1, -1, true},
       58, -107, 166, -304, 5},
      {"two colours, fx > fy", 175, -321, 12, false, 1, 2, 1, 8,
       {120, -40, 1, -1, true}, {{100, 10}}, {121, -40, 1, -1, true},
       93, -171, 52, -95, 6},
      {"two colours, fx = fy: no pixel, pen 6", 0, -366, 12, false, 1, 1, 1, 5,
       {76, 0, 1, -1, true}, {{100, 0}}, {77, 0, 1, -1, true},
       0, 0, 0, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld();
    auto clock = MakeCentred<SohcahtoaClock>(0, 18, 1024, 768);
    // The expected pixels below are written for this centre, so another one would make every case
    // meaningless.
    ASSERT_EQ(clock->CentreX, 640);
    ASSERT_EQ(clock->CentreY, 393);
    clock->TipX = c.tipX;
    clock->TipY = c.tipY;
    // The angles matter to the polar form only: with the same terms, "two colours, fx < fy" ends
    // at (166, -304) on the old hand, the polar case at (163, -306).
    clock->PrevAngle = 0.5;
    clock->Angle = 0.5003;
    clock->BiasDivisor = c.divisor;
    clock->Polar = c.polar;
    clock->TermModes[1] = c.modeX;
    clock->TermModes[2] = c.modeY;
    clock->BiasX = c.before.biasX;
    clock->BiasY = c.before.biasY;
    clock->BiasStepX = c.before.stepX;
    clock->BiasStepY = c.before.stepY;
    clock->MovingX = c.before.movingX;
    // The cycling colours start at index 5, so a span of 1 means two colours, 5 and 6. The pen
    // then follows the comparison of fx and fy, not CycleColour, which is why those cases can set
    // it to 8.
    Palette.CycleSpan = c.span;
    Palette.CycleLast = int16_t(c.span + 5);
    Palette.CycleColour = c.colour;

    // The hand as the clock drew it.
    clock->DrawSecondHand(dc_, c.tipX, c.tipY);
    // Copied after the hand is drawn and before the step. The erasing line must come first, since
    // a plain segment lies along the hand and would be wiped by it.
    ExpectedScreen expected(Screen());
    expected.Line(640, 393, 640 + c.tipX, 393 + c.tipY, 0);
    expected.Line(640 + c.x1, 393 + c.y1, 640 + c.x2, 393 + c.y2, uint8_t(c.pen));

    StepForcing(*clock, c.draws);
    EXPECT_TRUE(SameScreen(expected, Screen()));
    // The pen is checked as well because a segment of no length leaves no pixel to show its
    // colour.
    EXPECT_EQ(AsPen(Pens.CurrentPen)->colour, PALETTEINDEX(WORD(c.pen)));
    EXPECT_EQ(clock->BiasX, c.after.biasX);
    EXPECT_EQ(clock->BiasY, c.after.biasY);
    EXPECT_EQ(clock->BiasStepX, c.after.stepX);
    EXPECT_EQ(clock->BiasStepY, c.after.stepY);
    EXPECT_EQ(clock->MovingX, c.after.movingX);
  }
}

// A turn or a hand-over takes effect from the next step: every step moves
// exactly one bias by one.
TEST_F(SohcahtoaTest, OneBiasMovesEachStep) {
  // Starting two below the turn at 3000 and with y one step from 0, six steps cover a turn, a
  // hand-over and the return to x.
  auto clock = MakeCentred<SohcahtoaClock>(0, 18, 1024, 768);
  clock->BiasX = 2998;
  clock->BiasY = 1;
  clock->BiasStepX = 1;
  clock->BiasStepY = -1;
  clock->MovingX = true;
  clock->TipX = 175;
  clock->TipY = -321;
  // Draws of 0 and then 9 for the zero test: no toggles, and a hand-over at 0.
  struct Expect {
    int16_t biasX, biasY;
    bool movingX;
  } steps[] = {
      {2999, 1, true}, {3000, 1, true}, {2999, 1, false},  // turns, still moves x
      {2999, 0, true},                                     // y at 0 hands back
      {2998, 0, true}, {2997, 0, true},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    // Only the bias that has just moved is tested for 0: y stays at 0 in the last two steps, yet
    // they take one draw each.
    const bool zeroDraw = i == 3;
    SCOPED_TRACE(testing::Message() << "step " << i);
    StepForcing(*clock, zeroDraw ? std::vector<RandomDraw>{{100, 0}, {10, 9}}
                                 : std::vector<RandomDraw>{{100, 0}});
    EXPECT_EQ(draws_.size(), zeroDraw ? 2u : 1u);
    EXPECT_EQ(clock->BiasX, steps[i].biasX);
    EXPECT_EQ(clock->BiasY, steps[i].biasY);
    EXPECT_EQ(clock->MovingX, steps[i].movingX);
  }
}

TEST_F(SohcahtoaTest, AMinuteAt1024x768) {
  // Seeds whose SOHCAHTOA is polar with five colours, and plain with three.
  for (bool polar : {true, false}) {
    uint32_t seed = 1;
    // The constructor draws form and colour count from the seed, so seeds are tried until both
    // fit; a span of 4 is five colours.
    for (;; ++seed) {
      StartWorld(1024, 768, 24, {12, 0, 0, 0}, seed);
      SohcahtoaClock probe(0, 18, 1024, 768);
      if (probe.Polar == polar && Palette.CycleSpan == (polar ? 4 : 2)) break;
    }
    // The probe has used up random draws and set the palette, so the world starts again from the
    // same seed to give the real clock the same form.
    StartWorld(1024, 768, 24, {12, 0, 0, 0}, seed);
    SohcahtoaClock clock(0, 18, 1024, 768);
    RunClockFrames(clock, *clock_, 6000);
    // A circle of radius SecondLength measures about 6.28 times that length, so 7 times lies
    // beyond one round.
    EXPECT_GT(clock.StepCount, 7 * clock.SecondLength);  // a whole turn
    WritePicture(std::string("sohcahtoa-") + (polar ? "polar" : "plain"));
  }
}

}  // namespace
