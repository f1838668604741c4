#include "patterns/spirals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/pattern_fixture.h"

namespace {

class SpiralsTest : public PatternFixture {
 protected:
  // Six strands and rows (cycling range 5..10), growth 2 s + 10, the line on
  // screen running right from (300, 200) to (460, 200): a dot at position v lies
  // at x = 300 + v / 10.
  std::unique_ptr<SpiralsClock> KnownSpirals(bool swirl, int16_t scatter) {
    SetRandomSeed(SeedForDraws(Concat({CentredClockDraws(), {{8, 0}}})));
    auto clock = std::make_unique<SpiralsClock>(0, 18, 1024, 768, swirl);
    EXPECT_EQ(clock->SpiralCount, 6);
    EXPECT_EQ(CycleLast, 10);
    PrepareStep(0);
    clock->CentreX = 300;
    clock->CentreY = 200;
    clock->GrowthStep = 2;
    clock->BaseGrowth = 10;
    clock->Scatter = scatter;
    for (auto& row : clock->Distance) row.fill(0);
    PutHand(*clock, 160, 0);
    return clock;
  }
  void StepRecorded(SpiralsClock& clock) {
    RecordDraws();
    clock.Step(dc_);
    SetRandomObserver(nullptr);
    RestorePalette(dc_);
  }
};

TEST_F(SpiralsTest, ConstructorDrawsInOrder) {
  for (bool swirl : {false, true}) {
    SCOPED_TRACE(swirl ? "SWIRL" : "SPIRALS");
    const uint32_t seed = 4242;
    SetRandomSeed(seed);
    RecordDraws();
    SpiralsClock clock(0, 18, 1024, 768, swirl);
    const std::vector<RandomDraw> built = draws_;
    const std::vector<uint16_t> ns = DrawnBounds(built);
    ASSERT_GT(ns.size(), 24u);
    // The clock, the strand count, the set-up's 17 draws, growth, step, drift count.
    EXPECT_EQ(std::vector<uint16_t>(ns.begin(), ns.begin() + 4), (std::vector<uint16_t>{70, 70, 10, 8}));
    EXPECT_EQ(std::vector<uint16_t>(ns.begin() + 21, ns.begin() + 24), (std::vector<uint16_t>{35, 4, 3000}));
    EXPECT_EQ(clock.SpiralCount, built[3].result + 6);
    EXPECT_EQ(CycleSpan, clock.SpiralCount - 1);
    EXPECT_EQ(CycleLast, clock.SpiralCount + 4);
    EXPECT_EQ(clock.BaseGrowth, built[21].result + 5);
    EXPECT_EQ(clock.GrowthStep, built[22].result + 1);
    EXPECT_EQ(clock.Scatter, swirl ? 30 : 0);
    EXPECT_EQ(clock.ColourByStrand, swirl);
    EXPECT_EQ(clock.Name, swirl ? "SWIRL" : "SPIRALS");
    for (int r = 5; r <= CycleLast; ++r)
      for (int s = 1; s <= 14; ++s) ASSERT_EQ(clock.At(r, s), r * 10) << "row " << r << " strand " << s;

    // The same seed step by step: exactly n drift steps after the count.
    SetRandomObserver(nullptr);
    EXPECT_TRUE(SameAsHandReplay(drawsStart_, built, [] {
      Random(70);
      Random(70);
      Random(10);
      SetUpCycling(Random(8) + 6);
      Random(35);
      Random(4);
      const int n = Random(3000) + 2000;
      for (int i = 0; i < n; ++i) DriftStep();
    }));
  }
}

// Row 6 advances (cycling colour 6) to 2 s + 10: x 301 or 302. Row 7 holds
// strand s at 100 s: x 300 + 10 s. Row 8 strand 1 at 1592 (t = 0.995) is drawn at
// x 459; row 9 strand 1 at 1593 and row 10 strand 1 at the cap are not. The
// other dots sit at the centre. Scatter 1 draws Random(1), always 0.
TEST_F(SpiralsTest, StepPlotsEveryRowOfEveryStrand) {
  struct Case {
    bool swirl;
    int16_t scatter;
    std::vector<Dot> dots;
  } cases[] = {
      {false, 0,
       {{300, 200, 10}, {301, 200, 6}, {302, 200, 6}, {310, 200, 7}, {320, 200, 7}, {330, 200, 7},
        {340, 200, 7}, {350, 200, 7}, {360, 200, 7}, {459, 200, 8}}},
      {true, 1,
       {{300, 200, 10}, {301, 200, 6}, {302, 200, 10}, {310, 200, 5}, {320, 200, 6}, {330, 200, 7},
        {340, 200, 8}, {350, 200, 9}, {360, 200, 10}, {459, 200, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.swirl ? "SWIRL" : "SPIRALS");
    auto clock = KnownSpirals(c.swirl, c.scatter);
    for (int s = 1; s <= 6; ++s) clock->At(7, s) = 100 * s;
    clock->At(8, 1) = 1592;
    clock->At(9, 1) = 1593;
    clock->At(10, 1) = 1600;
    CycleColour = 6;
    StepRecorded(*clock);

    // One draw per dot, drawn or not, also without scatter.
    EXPECT_EQ(DrawnBounds(draws_), std::vector<uint16_t>(36, uint16_t(c.scatter)));
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(clock->At(6, s), 2 * s + 10) << "strand " << s;
    EXPECT_EQ(clock->At(5, 1), 0);
    EXPECT_EQ(clock->Scatter, c.swirl ? 4 : 0);
    EXPECT_TRUE(SameScreen(ExpectedScreen().Dots(c.dots), Screen()));
  }
}

TEST_F(SpiralsTest, RowFiveStrandOneRestartsTheTableInMidStep) {
  auto clock = KnownSpirals(false, 0);
  for (auto& row : clock->Distance) row.fill(1000);
  clock->At(5, 1) = 1588;  // + 12 reaches 1600
  clock->At(6, 3) = 1600;
  CycleColour = 5;
  StepRecorded(*clock);

  // Strand 1 restarted every row in use; the later strands of row 5 grew from 50.
  EXPECT_EQ(clock->At(5, 1), 50);
  for (int s = 2; s <= 6; ++s) EXPECT_EQ(clock->At(5, s), 50 + 2 * s + 10) << "strand " << s;
  for (int s = 7; s <= 14; ++s) EXPECT_EQ(clock->At(5, s), 50) << "strand " << s;
  for (int r = 6; r <= 10; ++r)
    for (int s = 1; s <= 14; ++s) EXPECT_EQ(clock->At(r, s), r * 10) << "row " << r << " strand " << s;
  EXPECT_EQ(clock->At(11, 1), 1000);  // above the cycling range: untouched
  EXPECT_EQ(DrawnBounds(draws_), std::vector<uint16_t>(36, 0));
  // Every dot of the step used the restarted values: rows 5..10 at x 305..310
  // (row 5 of the later strands at 306 and 307 lies under rows 6 and 7).
  EXPECT_TRUE(SameScreen(ExpectedScreen().Dots({{305, 200, 5}, {306, 200, 6}, {307, 200, 7},
                                                {308, 200, 8}, {309, 200, 9}, {310, 200, 10}}),
                         Screen()));
}

TEST_F(SpiralsTest, SwirlRestartPutsScatterBackBeforeTheDots) {
  auto clock = KnownSpirals(true, 120);
  clock->At(5, 1) = 1588;
  CycleColour = 5;
  StepRecorded(*clock);
  EXPECT_EQ(DrawnBounds(draws_), std::vector<uint16_t>(36, 30));
  EXPECT_EQ(clock->Scatter, 33);
}

TEST_F(SpiralsTest, ScatterGrowsByThreeUpToFiveHundredAndOne) {
  struct Case {
    int16_t before, after;
  } cases[] = {{30, 33}, {498, 501}, {501, 501}, {0, 0}};
  for (const Case& c : cases) {
    auto clock = KnownSpirals(true, c.before);
    CycleColour = 7;
    StepRecorded(*clock);
    EXPECT_EQ(clock->Scatter, c.after) << "from " << c.before;
  }
}

TEST_F(SpiralsTest, CappedEntryIsCappedAgain) {
  auto clock = KnownSpirals(false, 0);
  clock->At(8, 6) = 1600;
  clock->At(8, 5) = 1590;
  CycleColour = 8;
  StepRecorded(*clock);
  EXPECT_EQ(clock->At(8, 6), 1600);
  EXPECT_EQ(clock->At(8, 5), 1600);
  EXPECT_EQ(clock->At(8, 4), 18);
}

TEST_F(SpiralsTest, AMinuteShowsSpiralTrails) {
  for (bool swirl : {false, true}) {
    StartWorld();
    SpiralsClock clock(0, 18, 1024, 768, swirl);
    const auto counts = RunMinuteCounting(clock, *clock_);
    EXPECT_GT(CyclingPixels(counts), 5000) << clock.Name;
  }
}

}  // namespace
