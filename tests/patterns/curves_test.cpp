#include "patterns/curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "platform/gdi/object.h"
#include "support/pattern_fixture.h"

namespace {

constexpr double Pi = std::numbers::pi;

class CurvesTest : public PatternFixture {};

TEST_F(CurvesTest, ConstructorDrawsInOrder) {
  std::set<int> colours, functions;
  std::set<bool> fastPhase, slowPhase;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    StartWorld(1024, 768, 24, {12, 0, 30, 0}, seed);
    RecordDraws();
    CurvesClock clock(0, 18, 1024, 768);
    SetRandomObserver(nullptr);
    SCOPED_TRACE(testing::Message() << "seed " << seed);

    DrawReader rd(draws_);
    ReadClockInit(rd, clock);
    const int c = rd.Next(3) + 2;
    // Then exactly the draws of SetUpCycling(c), replayed below.
    const SetUpCall setUp = ReadSetUpCycling(rd, c, 24);
    EXPECT_EQ(Palette.CycleSpan, c - 1);

    // The pattern's own draws; the 10000 samples draw nothing.
    const int f1 = rd.Next(12), f2 = rd.Next(12);
    double step1 = 0.0005, step2 = -0.0005;
    if (rd.Next(10) > 3) step1 = (rd.Next(8) + 3) * 0.001;
    if (rd.Next(10) > 0) step2 = (rd.Next(6) + 1) * (-0.001);
    const int p1 = rd.Next(100), p2 = rd.Next(100);
    const bool inv1 = rd.Next(10) > 5, inv2 = rd.Next(10) > 7;
    EXPECT_EQ(rd.Position(), draws_.size());
    EXPECT_TRUE(ReplaysAsRecorded(setUp));

    EXPECT_EQ(clock.CurveFunction[1], f1 + 1);
    EXPECT_EQ(clock.CurveFunction[2], f2 + 1);
    EXPECT_DOUBLE_EQ(clock.PhaseStep[1], step1);
    EXPECT_DOUBLE_EQ(clock.PhaseStep[2], step2);
    EXPECT_DOUBLE_EQ(clock.Phase[1], p1 * Pi / 100);
    EXPECT_DOUBLE_EQ(clock.Phase[2], p2 * Pi / 100);
    EXPECT_EQ(clock.Invert[1], inv1);
    EXPECT_EQ(clock.Invert[2], inv2);
    EXPECT_TRUE(clock.Reflect[1]);
    EXPECT_TRUE(clock.Reflect[2]);
    EXPECT_EQ(clock.Name, "CURVES");

    colours.insert(c);
    functions.insert(f1 + 1);
    fastPhase.insert(step1 != 0.0005);
    slowPhase.insert(step2 != -0.0005);
  }
  EXPECT_EQ(colours, (std::set<int>{2, 3, 4}));
  EXPECT_EQ(functions.size(), 12u);
  EXPECT_EQ(fastPhase, (std::set<bool>{false, true}));
  EXPECT_EQ(slowPhase, (std::set<bool>{false, true}));
}

// The 10000 samples of one turn find each curve's largest value on 0..pi (the
// fold keeps the argument there), up to one sample's spacing, never above it.
TEST_F(CurvesTest, PeakIsTheLargestValueOfTheTurn) {
  const double e = std::exp(1.0);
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
      EXPECT_LE(clock.Peak[j], f.max * (1 + 1e-15));
      EXPECT_GE(clock.Peak[j], f.max - f.slope * h);
      seen.insert(clock.CurveFunction[j]);
    }
  }
  EXPECT_EQ(seen.size(), 12u);
}

TEST_F(CurvesTest, CurveValueWrapsOnceAndFolds) {
  auto clock = MakeCentred<CurvesClock>(0, 18, 1024, 768);
  clock->CurveFunction[1] = 1;  // x, so the value is the folded argument
  clock->Phase[1] = 0.5;
  struct Case {
    double t, value;
  } cases[] = {
      {0.1, Pi - 0.6},                      // no wrap
      {2 * Pi - 0.4, Pi - 0.1},             // wrapped once: 0.1 past 2 pi
      {4 * Pi + 0.1, 2 * Pi + 0.6 - Pi},    // wrapped once only: 2 pi + 0.6
      {-0.7, Pi + 0.2},                     // negative, after a minute boundary
  };
  for (const Case& c : cases) EXPECT_NEAR(clock->CurveValue(1, c.t), c.value, 1e-12) << "t " << c.t;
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
  struct Case {
    const char* what;
    Curve c1, c2;
    double prevAngle, angle;
    int16_t span, colour;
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
    clock->TipX = 175;
    clock->TipY = -321;
    clock->PrevAngle = c.prevAngle;
    clock->Angle = c.angle;
    Palette.CycleSpan = c.span;
    Palette.CycleLast = int16_t(c.span + 5);
    Palette.CycleColour = c.colour;

    clock->DrawSecondHand(dc_, 175, -321);
    ExpectedScreen expected(Screen());
    expected.Line(640, 393, 640 + 175, 393 - 321, 0);
    expected.Line(640 + c.x1, 393 + c.y1, 640 + c.x2, 393 + c.y2, uint8_t(c.pen));

    RecordDraws();
    clock->Step(dc_);
    EXPECT_TRUE(draws_.empty());
    EXPECT_TRUE(SameScreen(expected, Screen()));
    EXPECT_EQ(AsPen(Pens.CurrentPen)->colour, PALETTEINDEX(WORD(c.pen)));
    EXPECT_NEAR(clock->Phase[1], c.phase1, 1e-12);
    EXPECT_DOUBLE_EQ(clock->PhaseStep[1], c.step1);
    EXPECT_NEAR(clock->Phase[2], c.phase2, 1e-12);
    EXPECT_DOUBLE_EQ(clock->PhaseStep[2], c.step2);
  }
}

TEST_F(CurvesTest, AMinuteAt1024x768) {
  StartWorld(1024, 768, 24, {12, 0, 0, 0}, 20261222);
  CurvesClock clock(0, 18, 1024, 768);
  RunClockFrames(clock, *clock_, 6000);
  EXPECT_GT(clock.StepCount, 7 * clock.SecondLength);  // a whole turn
  WritePicture("curves");
}

}  // namespace
