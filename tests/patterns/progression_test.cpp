#include "patterns/progression.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "pattern_support.h"

namespace {

using namespace pattern_support;

class ProgressionTest : public SaverFixture {
 protected:
  // Six cycling colours (CycleLast 10) and a centred clock: Radius 375,
  // SecondLength 366, centre (640, 393).
  std::unique_ptr<ProgressionClock> MakeProgression() {
    SetRandomSeed(SeedForDrawPattern(
        Concat({{{4, 2}}, AnySetUpCyclingDraws(6), {{6, AnyResult}}, CentredClockDraws()})));
    auto clock = std::make_unique<ProgressionClock>(0, 18, 1024, 768);
    EXPECT_EQ(clock->Radius, 375);
    EXPECT_EQ(CycleLast, 10);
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
    const uint32_t seed = SeedForDrawPattern(forced);
    SetRandomSeed(seed);
    RecordDraws();
    ProgressionClock clock(0, 18, 1024, 768);

    EXPECT_EQ(clock.Name, "PROGRESSION");
    EXPECT_EQ(CycleSpan, c.colours + 3);
    EXPECT_EQ(clock.ProbeHalfWidth, c.halfWidth);
    EXPECT_EQ(clock.ProbeHalfHeight, 5 - c.halfWidth);
    EXPECT_EQ(clock.Radius, 375);
    EXPECT_EQ(clock.ProbeCount, 375 / 12 + 5 + c.probes);
    ASSERT_GT(draws_.size(), forced.size());
    for (size_t j = 0; j < forced.size(); ++j) EXPECT_EQ(draws_[j].n, forced[j].n) << "draw " << j;
    const size_t at = forced.size();
    ASSERT_EQ(draws_[at].n, 3000);
    for (size_t j = at + 1; j < draws_.size(); ++j) ASSERT_EQ(draws_[j].n, 1000) << "draw " << j;
    ExpectSameDrift(seed, std::vector<RandomDraw>(draws_.begin(), draws_.begin() + at + 1), 1,
                    c.colours + 4, draws_[at].result + 1000);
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
    CycleColour = 8;
    SelectSaverPalette(dc_);
    // The second hand on screen to (366, 0); the probe lands at distance 100.
    clock->TipX = 366;
    clock->TipY = 0;
    const int cx = clock->CentreX, cy = clock->CentreY, px = cx + 100, py = cy;
    SelectPen(dc_, TextColour);
    MoveTo(dc_, cx, cy);
    LineTo(dc_, cx + 366, cy);
    for (const Offset& o : c.lit) SetPixel(dc_, px + o.u, py + o.v, PALETTEINDEX(6));
    for (const Offset& o : c.named) SetPixel(dc_, px + o.u, py + o.v, PatternNameColour);

    // What the screen should show: as set up, the hand erased, the block planted.
    std::map<std::pair<int, int>, int> expected;
    for (int x = px - 6; x <= px + 6; ++x)
      for (int y = py - 6; y <= py + 6; ++y)
        if (TheDisplay().screen.Contains(x, y))
          expected[{x, y}] = y == cy ? 0 : TheDisplay().screen.At(x, y);
    if (c.colour >= 0)
      for (int x = px - c.hx; x <= px + c.hx; ++x)
        for (int y = py - c.hy; y <= py + c.hy; ++y)
          if (TheDisplay().screen.Contains(x, y)) expected[{x, y}] = c.colour;

    // m = 20 and d = 20 + 80.
    const std::vector<RandomDraw> draws = Concat({{{177, 0}, {346, 80}}, c.blockDraws});
    SetRandomSeed(SeedForDraws(draws));
    RecordDraws();
    clock->Step(dc_);
    EXPECT_EQ(draws_, draws);
    for (const auto& [at, index] : expected)
      ASSERT_EQ(PixelIndex(at.first, at.second), index)
          << "pixel (" << at.first << ", " << at.second << ")";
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
  const std::vector<RandomDraw> draws = {{1, 0}, {1, 0}, {2, 1}, {3, 2}, {1, 0}};
  SetRandomSeed(SeedForDraws(draws));
  RecordDraws();
  clock->Step(dc_);
  EXPECT_EQ(draws_, draws);
  EXPECT_EQ(PixelsAlong(px - 3, py, 1, 0, 7), Runs({{0, 1}, {5, 5}, {0, 1}}));
  RestorePalette(dc_);
}

TEST_F(ProgressionTest, MinutePicture) {
  ProgressionClock clock(0, 18, 1024, 768);
  RunMinute(clock, *clock_);
  EXPECT_TRUE(WritePng(PicturePath("progression"), TheDisplay()));
}

}  // namespace
