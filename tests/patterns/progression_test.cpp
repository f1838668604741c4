#include "patterns/progression.h"

#include <gtest/gtest.h>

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

TEST_F(ProgressionTest, ConstructorDrawsInOrder) {
  struct Case {
    uint16_t colours, halfWidth, probes;
  } cases[] = {{0, 0, 0}, {3, 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "half-width " << c.halfWidth);
    StartWorld();
    const std::vector<RandomDraw> forced = Concat(
        {{{4, c.colours}}, AnySetUpCyclingDraws(uint16_t(c.colours + 4)), {{6, c.halfWidth}}, CentredClockDraws(),
         {{5, c.probes}}});
    SetRandomSeed(SeedForDraws(forced));
    RecordDraws();
    ProgressionClock clock(0, 18, 1024, 768);
    SetRandomObserver(nullptr);

    EXPECT_EQ(clock.Name, "PROGRESSION");
    EXPECT_EQ(Palette.CycleSpan, c.colours + 3);
    EXPECT_EQ(clock.ProbeHalfWidth, c.halfWidth);
    EXPECT_EQ(clock.ProbeHalfHeight, 5 - c.halfWidth);
    EXPECT_EQ(clock.Radius, 375);
    EXPECT_EQ(clock.ProbeCount, 375 / 12 + 5 + c.probes);
    ASSERT_GT(draws_.size(), forced.size());
    for (size_t j = 0; j < forced.size(); ++j) EXPECT_EQ(draws_[j].n, forced[j].n) << "draw " << j;
    const size_t at = forced.size();
    ASSERT_EQ(draws_[at].n, 3000);
    for (size_t j = at + 1; j < draws_.size(); ++j) ASSERT_EQ(draws_[j].n, 1000) << "draw " << j;
    EXPECT_TRUE(ReplaysAsRecorded({1, c.colours + 4}, at, draws_[at].result + 1000));
  }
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
