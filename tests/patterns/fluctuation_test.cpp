#include "patterns/fluctuation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/pattern_fixture.h"

namespace {

class FluctuationTest : public PatternFixture {};

// A centred clock without margin on 1024 x 768: SecondLength 366.
uint32_t CentredSeed() { return SeedForDraws(CentredClockDraws()); }

TEST_F(FluctuationTest, ConstructorDrawsInOrder) {
  SetRandomSeed(CentredSeed());
  RecordDraws();
  FluctuationClock clock(0, 18, 1024, 768);
  SetRandomObserver(nullptr);
  const std::vector<RandomDraw> built = draws_;

  ASSERT_EQ(clock.SecondLength, 366);
  const std::vector<uint16_t> ns = DrawnBounds(built);
  ASSERT_GT(ns.size(), 20u);
  // The clock, then the number of colours, then the set-up's own draws.
  EXPECT_EQ(std::vector<uint16_t>(ns.begin(), ns.begin() + 4), (std::vector<uint16_t>{70, 70, 10, 8}));
  EXPECT_EQ(CycleSpan, built[3].result + 1);
  EXPECT_EQ(CycleLast, CycleSpan + 5);
  EXPECT_EQ(ns[4], CycleSpan + 1);
  EXPECT_EQ(ns[21], 9000);  // the drift count, after the 17 draws of the set-up
  // DotLimit, MinDistance (366 div 4), Period, and the discarded colour rule.
  EXPECT_EQ(std::vector<uint16_t>(ns.end() - 4, ns.end()), (std::vector<uint16_t>{21, 91, 7, 6}));
  const RandomDraw* tail = &built[built.size() - 4];
  EXPECT_EQ(clock.DotLimit, tail[0].result + 10);
  EXPECT_EQ(clock.MinDistance, tail[1].result + 10);
  EXPECT_EQ(clock.Period, FluctuationClock::PeriodChoices[tail[2].result]);
  EXPECT_EQ(clock.ColourMode, 4);
  EXPECT_EQ(clock.LineColour, 31);
  EXPECT_EQ(clock.Name, "FLUCTUATION");

  // The same seed through the steps one by one: exactly Count + 1 drift steps.
  EXPECT_TRUE(SameAsHandReplay(drawsStart_, built, [] {
    Random(70);
    Random(70);
    Random(10);
    SetUpCycling(Random(8) + 2);
    const int count = Random(9000) + CycleSpan * 500;
    for (int i = 0; i < count + 1; ++i) DriftStep();
    Random(21);
    Random(91);
    Random(7);
    Random(6);
  }));
}

TEST_F(FluctuationTest, TinyClockDrawsRandomZeroForMinDistance) {
  // Centred in a 24-pixel area: Radius 12, SecondLength 3, and 3 div 4 = 0.
  SetRandomSeed(CentredSeed());
  RecordDraws();
  FluctuationClock clock(0, 0, 24, 24);
  ASSERT_EQ(clock.SecondLength, 3);
  const std::vector<uint16_t> ns = DrawnBounds(draws_);
  EXPECT_EQ(std::vector<uint16_t>(ns.end() - 4, ns.end()), (std::vector<uint16_t>{21, 0, 7, 6}));
  EXPECT_EQ(clock.MinDistance, 10);
}

// One step from a known state: centre (200, 300), SecondLength 100, the line on
// screen running to the tip (+60, +80), MinDistance 10, DotLimit 10, four colours.
// A dot at distance D lies at (Round(200 + 0.6 D), Round(300 + 0.8 D)).
TEST_F(FluctuationTest, StepPaintsTheLineThenTheDots) {
  struct Block {
    int x, y, sx, sy;
    uint8_t index;
  };
  struct Case {
    const char* what;
    int16_t period;
    uint16_t second;
    std::vector<RandomDraw> draws;
    std::vector<Block> dots;
  } cases[] = {
      // D 30: (218, 324), 218 and 324 = 64, 64 div 20 = 3, colour 8; a block 5 x 3.
      {"a block", 0, 30, {{10, 1}, {90, 20}, {10, 9}, {3, 2}, {3, 1}}, {{218, 324, 2, 1, 8}}},
      // D 95 gives F = 0.95: no block test. D 50 with a block test of 6: one pixel.
      {"single pixels", 0, 30, {{10, 2}, {90, 85}, {90, 40}, {10, 6}},
       {{257, 376, 0, 0, 5}, {230, 340, 0, 0, 8}}},
      {"Count 0", 0, 30, {{10, 0}}, {}},
      {"off phase, period 5 at second 4", 5, 4, {}, {}},
      {"on phase, period 5 at second 5", 5, 5, {{10, 0}}, {}},
      {"off phase, period 10 at second 0", 10, 0, {}, {}},
      {"on phase, period 1 at second 59", 1, 59, {{10, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clock = std::make_unique<FluctuationClock>(0, 18, 1024, 768);
    PrepareStep(0);
    clock->CentreX = 200;
    clock->CentreY = 300;
    clock->SecondLength = 100;
    clock->MinDistance = 10;
    clock->DotLimit = 10;
    clock->Period = c.period;
    clock->Second = c.second;
    CycleSpan = 3;
    CycleLast = 8;
    PutHand(*clock, 60, 80);

    StepForcing(*clock, c.draws);
    ExpectedScreen expected;
    expected.Line(200, 300, 260, 380, 31);
    for (const Block& b : c.dots) expected.Block(b.x, b.y, b.sx, b.sy, b.index);
    EXPECT_TRUE(SameScreen(expected, Screen()));
    RestorePalette(dc_);
  }
}

TEST_F(FluctuationTest, AMinuteShowsLinesAndSprinkledDots) {
  FluctuationClock clock(0, 18, 1024, 768);
  const auto counts = RunMinuteCounting(clock, *clock_);
  // The disc is filled with lines of the accent colour, dots in the cycling colours on it.
  EXPECT_GT(counts[31], 100000);
  EXPECT_GT(CyclingPixels(counts), 1000);
}

}  // namespace
