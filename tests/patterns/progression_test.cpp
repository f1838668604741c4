#include "patterns/progression.h"

#include <gtest/gtest.h>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class ProgressionTest : public PatternFixture {
 protected:
  // Six cycling colours (CycleLast 10) and a centred clock: Radius 375,
  // SecondLength 366, centre (640, 393).
  std::unique_ptr<ProgressionClock> MakeProgression() {
    SetRandomSeed(SeedForDraws(
        Concat({{{4, 2}}, AnySetUpCyclingDraws(6), {{6, AnyResult}}, CentredClockDraws()})));
    auto clock = std::make_unique<ProgressionClock>(0, 18, 1024, 768);
    EXPECT_EQ(clock->Radius, 375);
    EXPECT_EQ(Palette.CycleLast, 10);
    return clock;
  }
};

// Four to seven colours; a probe rectangle half 0..5 wide and as much less
// than 5 high; a twelfth of the radius and 5..9 more probes.
TEST_F(ProgressionTest, ConstructorKeepsItsRanges) {
  SeenValues colours, halfWidths, extraProbes;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    ProgressionClock clock(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
    EXPECT_EQ(clock.Name, "PROGRESSION");
    colours.Add(CyclingColourCount());
    halfWidths.Add(clock.ProbeHalfWidth);
    EXPECT_EQ(clock.ProbeHalfWidth + clock.ProbeHalfHeight, 5);
    extraProbes.Add(clock.ProbeCount - clock.Radius / 12);
  }
  EXPECT_TRUE(colours.AreAll(4, 7));
  EXPECT_TRUE(halfWidths.AreAll(0, 5));
  EXPECT_TRUE(extraProbes.AreAll(5, 9));
}

// One probe on a horizontal hand at distance 100, with a 5 x 7 probe rectangle:
// what it counts decides the block it plants.
TEST_F(ProgressionTest, ProbeCountsDecideTheBlock) {
  struct Offset {
    int u, v;
  };
  struct Case {
    const char* what;
    std::vector<Offset> lit, named;
    int16_t centreY;
    std::vector<RandomDraw> blockDraws;
    int hx, hy, colour;  // colour -1: nothing planted
  };
  const std::vector<Case> cases = {
      {"nothing lit", {}, {}, 393, {}, 0, 0, -1},
      {"1 lit, five wide and one high", {{-2, -3}}, {}, 393, {{2, 1}, {3, 2}}, 2, 0, 5},
      {"1 lit, three by seven", {{2, 3}}, {}, 393, {{2, 0}, {3, 0}}, 1, 3, 5},
      {"2 lit, colour from the time", {{0, -1}, {1, 2}}, {}, 393, {{3, 1}, {10, 7}}, 1, 1, 10},
      {"2 lit, cycling colour", {{0, -1}, {1, 2}}, {}, 393, {{3, 0}, {10, 4}}, 0, 2, 8},
      {"3 lit", {{0, -1}, {1, 2}, {-2, 3}}, {}, 393, {}, 0, 0, -1},
      {"4 lit", {{0, -1}, {1, 2}, {-2, 3}, {2, -3}}, {}, 393, {}, 0, 0, -1},
      {"5 lit", {{0, -1}, {1, 2}, {-2, 3}, {2, -3}, {-1, 1}}, {}, 393, {{3, 2}, {3, 1}}, 2, 1, 8},
      {"6 lit", {{0, -1}, {1, 2}, {-2, 3}, {2, -3}, {-1, 1}, {1, 1}}, {}, 393, {}, 0, 0, -1},
      // Two rows of the rectangle lie above the screen: 10 invalid pixels.
      {"1 lit at the top edge", {{1, 1}}, {}, 1, {{2, 0}, {3, 2}}, 1, 1, 5},
      {"1 lit among the pattern name", {{-1, -2}}, {{0, -2}, {1, -2}}, 393, {{2, 1}, {3, 1}}, 2, 1, 5},
      {"only the pattern name", {}, {{0, 2}}, 393, {}, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartWorld();
    auto clock = MakeProgression();
    clock->ProbeCount = 1;
    clock->ProbeHalfWidth = 2;
    clock->ProbeHalfHeight = 3;
    clock->CentreY = c.centreY;
    clock->Second = 47;
    clock->Minute = 12;  // (47 + 12) mod (5 - 1) + 7 = 10
    Palette.CycleColour = 8;
    SelectSaverPalette(dc_);
    // The second hand on screen to (366, 0); the probe lands at distance 100.
    PutHand(*clock, 366, 0);
    const int cx = clock->CentreX, cy = clock->CentreY, px = cx + 100, py = cy;
    for (const Offset& o : c.lit) SetPixel(dc_, px + o.u, py + o.v, PALETTEINDEX(6));
    for (const Offset& o : c.named) SetPixel(dc_, px + o.u, py + o.v, Clocks.PatternNameColour);

    // What the screen should show: as set up, the hand erased, the block planted.
    ExpectedScreen expected(Screen());
    expected.Line(cx, cy, cx + 366, cy, 0);
    if (c.colour >= 0) expected.Block(px, py, c.hx, c.hy, uint8_t(c.colour));

    // m = 20 and d = 20 + 80.
    StepForcing(*clock, Concat({{{177, 0}, {346, 80}}, c.blockDraws}));
    EXPECT_TRUE(SameScreen(expected, Screen()));
    RestorePalette(dc_);
  }
}

// The second probe of a step sees the block the first one planted: 1 lit pixel
// and the five-pixel block make 6, which plants nothing.
TEST_F(ProgressionTest, ProbesSeeWhatEarlierProbesPlanted) {
  auto clock = MakeProgression();
  // A tiny clock state in which every probe lands at the same point.
  clock->Radius = 22;
  clock->SecondLength = 21;
  clock->ProbeCount = 2;
  clock->ProbeHalfWidth = 2;
  clock->ProbeHalfHeight = 3;
  clock->TipX = 21;
  clock->TipY = 0;
  SelectSaverPalette(dc_);
  const int px = clock->CentreX + 20, py = clock->CentreY;
  SetPixel(dc_, px, py - 2, PALETTEINDEX(6));
  StepForcing(*clock, {{1, 0}, {1, 0}, {2, 1}, {3, 2}, {1, 0}});
  EXPECT_TRUE(SamePixels(Runs({{0, 1}, {5, 5}, {0, 1}}), PixelsAlong(px - 3, py, 1, 0, 7)));
  RestorePalette(dc_);
}

TEST_F(ProgressionTest, MinutePicture) {
  ProgressionClock clock(0, 18, 1024, 768);
  RunMinute(clock, *clock_);
  EXPECT_TRUE(MatchesReference("tests/golden/progression-clock-1024x768.png", TheDisplay()));
}

}  // namespace
