#include "patterns/fluctuation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class FluctuationTest : public PatternFixture {};

// A centred clock without margin on 1024 x 768: SecondLength 366.
uint32_t CentredSeed() { return SeedForDraws(CentredClockDraws()); }

// Two to nine colours; 10..30 dots at most; a least distance of 10 up to a
// quarter of the second hand beyond it; one of the seven periods; the colour
// rule always 4 and the line always entry 31.
TEST_F(FluctuationTest, ConstructorKeepsItsRanges) {
  SeenValues colours, dotLimits, periods;
  bool sawLeast = false, sawMost = false;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    FluctuationClock clock(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
    colours.Add(CyclingColourCount());
    dotLimits.Add(clock.DotLimit);
    EXPECT_GE(clock.MinDistance, 10);
    EXPECT_LT(clock.MinDistance - 10, clock.SecondLength / 4);
    sawLeast |= clock.MinDistance == 10;
    sawMost |= clock.MinDistance - 10 == clock.SecondLength / 4 - 1;
    periods.Add(clock.Period);
    EXPECT_EQ(clock.ColourMode, 4);
    EXPECT_EQ(clock.LineColour, 31);
    EXPECT_EQ(clock.Name, "FLUCTUATION");
  }
  EXPECT_TRUE(colours.AreAll(2, 9));
  EXPECT_TRUE(dotLimits.AreAll(10, 30));
  EXPECT_TRUE(sawLeast && sawMost);
  EXPECT_TRUE(periods.AreExactly({0, 1, 2, 3, 5, 6, 10}));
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
    Palette.CycleSpan = 3;
    Palette.CycleLast = 8;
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
