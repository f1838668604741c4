/*
 * Checks the curves clock at three levels: what its constructor may choose, what one curve returns
 * for an angle, and what one step draws. The constructor tests sweep many seeds, while the value
 * and step tests overwrite the fields of a built clock so that the expected numbers no longer
 * depend on the seed. CurveValue adds the phase to the angle and folds the sum; a step scales two
 * such values against their peaks and joins the two points with a segment. Curves are numbered 1
 * and 2, so index 0 of the per-curve arrays is not used.
 */
#include "patterns/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "platform/gdi/object.h"
#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

constexpr double Pi = std::numbers::pi;

class CurvesTest : public PatternFixture {};

// Two to four colours; each curve one of the twelve functions, reflected,
// with a phase of a whole hundredth of pi 0..99; the first curve's phase step
// 0.0005 or 0.003..0.010, the second's -0.0005 or -0.001..-0.006 (whole
// thousandths); either inversion.
TEST_F(CurvesTest, ConstructorKeepsItsRanges) {
  SeenValues colours, functions, phases, firstSteps, secondSteps, inversions[3];
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    // The world is restarted with the seed before the clock is built, because the constructor
    // takes its choices from that generator.
    StartWorld(1024, 768, 24, {12, 0, 30, 0}, seed);
    CurvesClock clock(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
    EXPECT_EQ(clock.Name, "CURVES");
    colours.Add(CyclingColourCount());
    for (int j : {1, 2}) {
      functions.Add(clock.CurveFunction[j]);
      const double phase = clock.Phase[j] * 100 / Pi;
      EXPECT_NEAR(phase, std::round(phase), 1e-9) << "curve " << j;
      phases.Add(std::lround(phase));
      EXPECT_TRUE(clock.Reflect[j]) << "curve " << j;
      inversions[j].Add(clock.Invert[j]);
    }
    // In ten-thousandths, so that 0.0005 counts too.
    firstSteps.Add(std::lround(clock.PhaseStep[1] * 10000));
    secondSteps.Add(std::lround(clock.PhaseStep[2] * 10000));
  }
  EXPECT_TRUE(colours.AreAll(2, 4));
  EXPECT_TRUE(functions.AreAll(1, 12));
  EXPECT_TRUE(phases.SpanExactly(0, 99));
  EXPECT_TRUE(firstSteps.AreExactly({5, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_TRUE(secondSteps.AreExactly({-5, -10, -20, -30, -40, -50, -60}));
  EXPECT_TRUE(inversions[1].AreAll(0, 1));
  EXPECT_TRUE(inversions[2].AreAll(0, 1));
}

// The 10000 samples of one turn find each curve's largest value on 0..pi (the
// fold keeps the argument there), up to one sample's spacing, never above it.
TEST_F(CurvesTest, PeakIsTheLargestValueOfTheTurn) {
  const double e = std::exp(1.0);
  // Indexed by CurveFunction, which starts at 1, hence the empty first row.
  struct Function {
    double max, slope;  // largest value on 0..pi, and a bound of the slope near it
  } functions[13] = {{},
                     {Pi, 1},
                     {Pi * Pi, 2 * Pi},
                     {Pi * Pi * Pi, 3 * Pi * Pi},
                     {Pi * Pi * Pi * Pi, 4 * Pi * Pi * Pi},
                     {std::sqrt(Pi), 1},
                     {1, 1},
                     {1, 1},
                     {std::atan(Pi), 1},
                     {std::exp(Pi), std::exp(Pi)},
                     {e, e},
                     {e, e},
                     {std::exp(std::atan(Pi)), 1}};
  // Some sample lies within h of the maximum, so the peak found can fall short by at most slope
  // times h. For x to the fourth that is about 124 x 0.00063 = 0.08 below 97.4.
  const double h = 2 * Pi / 10000;
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    StartWorld(1024, 768, 24, {12, 0, 30, 0}, seed);
    CurvesClock clock(0, 18, 1024, 768);
    for (int j : {1, 2}) {
      const Function& f = functions[clock.CurveFunction[j]];
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", curve " << j << ", function "
                                      << int(clock.CurveFunction[j]) << ", phase "
                                      << clock.Phase[j]);
      // The tiny factor only allows for rounding in the last digit.
      EXPECT_LE(clock.Peak[j], f.max * (1 + 1e-15));
      EXPECT_GE(clock.Peak[j], f.max - f.slope * h);
      seen.insert(clock.CurveFunction[j]);
    }
  }
  // Without this a function that no seed picked would pass unchecked.
  EXPECT_EQ(seen.size(), 12u);
}

TEST_F(CurvesTest, CurveValueWrapsOnceAndFolds) {
  auto clock = MakeCentred<CurvesClock>(0, 18, 1024, 768);
  clock->CurveFunction[1] = 1;  // x, so the value is the folded argument
  clock->Phase[1] = 0.5;
  // The expected values are |pi - (t + phase)|, after at most one 2 pi is taken off. For t = 4 pi
  // + 0.1 the sum is 4 pi + 0.6, one turn leaves 2 pi + 0.6, and the fold gives pi + 0.6, outside
  // 0..pi. A negative sum gets no turn added: -0.7 + 0.5 = -0.2 gives pi + 0.2.
  struct Case {
    double t, value;
  } cases[] = {
      {0.1, Pi - 0.6},                      // no wrap
      {2 * Pi - 0.4, Pi - 0.1},             // wrapped once: 0.1 past 2 pi
      {4 * Pi + 0.1, 2 * Pi + 0.6 - Pi},    // wrapped once only: 2 pi + 0.6
      {-0.7, Pi + 0.2},                     // negative, after a minute boundary
  };
  for (const Case& c : cases) EXPECT_NEAR(clock->CurveValue(1, c.t), c.value, 1e-12) << "t " << c.t;
  // Without the reflection the sum comes back as it is: 0.1 + 0.5.
  clock->Reflect[1] = false;
  EXPECT_NEAR(clock->CurveValue(1, 0.1), 0.6, 1e-12);
}

// One step from a known state: the hand erased, one segment just behind the new
// tip, and the phases moved after they were used.
TEST_F(CurvesTest, StepErasesTheHandAndDrawsOneSegment) {
  struct Curve {
    uint8_t function;
    double phase, step, peak;
    bool invert;
  };
  // Points are offsets from the centre, on a hand about 366 long. In "plain" the first curve has
  // 0.5 + 0.3 = 0.8, whose sine 0.717 puts the point about 262 out, at (121, -233). The clamps
  // differ for the two curves: about 364 and 362 at the top, 4 and 7 at the bottom.
  struct Case {
    const char* what;
    Curve c1, c2;
    double prevAngle, angle;
    // With a span of 1 the pen shows direction instead of the cycling colour: 5 when the second
    // point is farther out, 6 when it is nearer or equal. Those cases set a colour other than the
    // expected pen, so the two can't be confused.
    int16_t span, colour;
    // A phase about to leave the range turns its step round first and then moves from where it
    // was: 3.14 + 0.01 would pass pi, so it goes to 3.13 with step -0.01.
    double phase1, step1, phase2, step2;  // after the step
    int x1, y1, x2, y2, pen;
  } cases[] = {
      {"plain", {6, 0.3, 0.004, 1, false}, {2, 1.2, -0.003, Pi * Pi, false}, 0.5, 0.5005, 2, 6,
       0.304, 0.004, 1.197, -0.003, 121, -233, 36, -68, 6},
      {"both phases bounce", {1, 3.14, 0.01, Pi, false}, {1, 0, -0.001, Pi, false}, 0.5, 0.5005,
       3, 7, 3.13, -0.01, 0.001, 0.001, 27, -51, 142, -273, 7},
      {"a phase that would reach 0 bounces", {1, 3.14, 0.01, Pi, false},
       {1, 0.001, -0.001, Pi, false}, 0.5, 0.5005, 3, 7, 3.13, -0.01, 0.002, 0.001, 27, -51, 142,
       -273, 7},
      {"above the peak: clamped high", {6, 1.0, 0.004, 0.5, false}, {7, 2.64, -0.003, 0.5, false},
       0.5, 0.5005, 3, 8, 1.004, 0.004, 2.637, -0.003, 168, -323, 167, -321, 8},
      {"inverted below 0: clamped low", {6, 1.0, 0.004, 0.5, true}, {7, 2.64, -0.003, 0.5, true},
       0.5, 0.5005, 3, 8, 1.004, 0.004, 2.637, -0.003, 2, -3, 3, -6, 8},
      {"near 0: clamped low", {1, Pi - 0.5, -0.004, Pi, false}, {6, Pi - 0.5, -0.003, 1, false},
       0.5, 0.5005, 3, 8, Pi - 0.504, -0.004, Pi - 0.503, -0.003, 2, -3, 3, -6, 8},
      {"negative old angle after the minute", {1, 0, 0.004, Pi, false},
       {9, 0.5, -0.003, std::exp(Pi), false}, -0.001, 0.0001, 3, 8, 0.004, 0.004, 0.497, -0.003,
       -7, -364, -4, -222, 8},
      {"two colours, outwards", {1, 3.14, 0.01, Pi, false}, {1, 0, -0.001, Pi, false}, 0.5, 0.5005,
       1, 7, 3.13, -0.01, 0.001, 0.001, 27, -51, 142, -273, 5},
      {"two colours, inwards", {6, 0.3, 0.004, 1, false}, {2, 1.2, -0.003, Pi * Pi, false}, 0.5,
       0.5005, 1, 7, 0.304, 0.004, 1.197, -0.003, 121, -233, 36, -68, 6},
      {"two colours, equal: no pixel, pen 6", {6, 0.3, 0.004, 1, false},
       {6, 0.3, 0.004, 1, false}, 0.5, 0.5005, 1, 5, 0.304, 0.004, 0.304, 0.004, 121, -233, 121,
       -233, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld();
    auto clock = MakeCentred<CurvesClock>(0, 18, 1024, 768);
    // The expected coordinates below are worked out for this centre.
    ASSERT_EQ(clock->CentreX, 640);
    ASSERT_EQ(clock->CentreY, 393);
    const Curve* curves[] = {nullptr, &c.c1, &c.c2};
    for (int j : {1, 2}) {
      clock->CurveFunction[j] = curves[j]->function;
      clock->Phase[j] = curves[j]->phase;
      clock->PhaseStep[j] = curves[j]->step;
      clock->Peak[j] = curves[j]->peak;
      clock->Invert[j] = curves[j]->invert;
    }
    // Must be the tip of the hand drawn below, since the step erases the line from the centre to
    // this point.
    clock->TipX = 175;
    clock->TipY = -321;
    clock->PrevAngle = c.prevAngle;
    clock->Angle = c.angle;
    Palette.CycleSpan = c.span;
    Palette.CycleLast = int16_t(c.span + 5);
    Palette.CycleColour = c.colour;

    clock->DrawSecondHand(dc_, 175, -321);
    // Copied while the hand is still on the screen, so the model has to erase it too. The segment
    // comes second and wins wherever it crosses the erased line.
    ExpectedScreen expected(Screen());
    expected.Line(640, 393, 640 + 175, 393 - 321, 0);
    expected.Line(640 + c.x1, 393 + c.y1, 640 + c.x2, 393 + c.y2, uint8_t(c.pen));

    RecordDraws();
    clock->Step(dc_);
    // A step takes no random numbers.
    EXPECT_TRUE(draws_.empty());
    EXPECT_TRUE(SameScreen(expected, Screen()));
    // The only sign of the pen when both points coincide and the segment has no pixels.
    EXPECT_EQ(AsPen(Pens.CurrentPen)->colour, PALETTEINDEX(WORD(c.pen)));
    EXPECT_NEAR(clock->Phase[1], c.phase1, 1e-12);
    // A step at most changes sign, so it compares as an exact double, while the phase is a sum and
    // needs a tolerance.
    EXPECT_DOUBLE_EQ(clock->PhaseStep[1], c.step1);
    EXPECT_NEAR(clock->Phase[2], c.phase2, 1e-12);
    EXPECT_DOUBLE_EQ(clock->PhaseStep[2], c.step2);
  }
}

TEST_F(CurvesTest, AMinuteAt1024x768) {
  StartWorld(1024, 768, 24, {12, 0, 0, 0}, 20261222);
  CurvesClock clock(0, 18, 1024, 768);
  RunClockFrames(clock, *clock_, 6000);
  // A turn of the tip takes about 8 / sqrt(2) = 5.7 steps per pixel of hand length, so 7 leaves a
  // margin.
  EXPECT_GT(clock.StepCount, 7 * clock.SecondLength);  // a whole turn
  WritePicture("curves");
}

}  // namespace
