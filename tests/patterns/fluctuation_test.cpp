#include "patterns/fluctuation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/pattern_fixture.h"

namespace {

class FluctuationTest : public PatternFixture {};

// A centred clock without margin on 1024 x 768: SecondLength 366.
uint32_t CentredSeed() { return SeedForDraws(CentredClockDraws()); }

// Seed 81820, the first to give a centred clock without margin (35, 35, 0),
// worked through the definitions of Random, SetUpCycling and DriftStep:
// Random(8) = 3 gives five colours (span 4); the set-up's 17 draws; Random(9000)
// = 1195 gives Count 1195 + 4 x 500 = 3195 and so 3196 drift steps, 76665 draws
// (eight rounds of three, less the 39 walks that found a channel at 240 or 135);
// then Random(21) = 20, Random(91) = 66 (366 div 4 = 91), Random(7) = 3 and the
// discarded Random(6) = 1. 76691 draws leave the generator at 748252923.
TEST_F(FluctuationTest, ConstructorDrawsInOrder) {
  const std::vector<RandomDraw> firstDraws = {
      {70, 35}, {70, 35}, {10, 0},  {8, 3},  {5, 3},  {1000, 226}, {16, 1}, {16, 9},
      {16, 7},  {16, 0},  {16, 7},  {16, 12}, {10, 7}, {10, 7},     {10, 9}, {10, 0},
      {10, 7},  {10, 3},  {10, 5},  {10, 2},  {10, 0}, {9000, 1195}};
  const std::vector<RandomDraw> lastDraws = {{21, 20}, {91, 66}, {7, 3}, {6, 1}};
  SetRandomSeed(81820);
  RecordDraws();
  FluctuationClock clock(0, 18, 1024, 768);
  SetRandomObserver(nullptr);

  ASSERT_EQ(clock.SecondLength, 366);
  ASSERT_EQ(draws_.size(), 76691u);
  EXPECT_TRUE(SameDraws(firstDraws, std::vector<RandomDraw>(draws_.begin(), draws_.begin() + 22)));
  EXPECT_EQ(DrawnBounds(std::vector<RandomDraw>(draws_.begin() + 22, draws_.end() - 4)),
            std::vector<uint16_t>(76665, 1000));
  EXPECT_TRUE(SameDraws(lastDraws, std::vector<RandomDraw>(draws_.end() - 4, draws_.end())));
  EXPECT_EQ(GetRandomSeed(), 748252923u);
  EXPECT_EQ(CyclingColours(), (std::vector<EntryColour>{
                                  {191, 149, 157}, {166, 137, 179}, {153, 146, 150}, {183, 172, 168}, {192, 195, 151}}));

  EXPECT_EQ(Palette.CycleSpan, 4);
  EXPECT_EQ(Palette.CycleLast, 9);
  EXPECT_EQ(clock.DotLimit, 30);
  EXPECT_EQ(clock.MinDistance, 76);
  EXPECT_EQ(clock.Period, 3);
  EXPECT_EQ(clock.ColourMode, 4);
  EXPECT_EQ(clock.LineColour, 31);
  EXPECT_EQ(clock.Name, "FLUCTUATION");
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
