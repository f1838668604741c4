#include "patterns/spirals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/constructor_ranges.h"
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
    EXPECT_EQ(Palette.CycleLast, 10);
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

// Six to thirteen strands, a cycling colour each; a growth of 5..39 and a
// step of 1..4; SWIRL scatters by 30 and colours by strand. Every row in use
// starts again at ten times its number, in every strand; rows past them stay 0.
TEST_F(SpiralsTest, ConstructorKeepsItsRanges) {
  for (bool swirl : {false, true}) {
    SeenValues spirals, growths, steps;
    for (uint32_t seed : ManySeeds()) {
      SCOPED_TRACE(testing::Message() << (swirl ? "SWIRL" : "SPIRALS") << ", seed " << seed);
      Restart(24, seed);
      SpiralsClock clock(0, 18, 1024, 768, swirl);
      EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
      EXPECT_EQ(clock.Name, swirl ? "SWIRL" : "SPIRALS");
      EXPECT_EQ(clock.Scatter, swirl ? 30 : 0);
      EXPECT_EQ(clock.ColourByStrand, swirl);
      spirals.Add(clock.SpiralCount);
      EXPECT_EQ(CyclingColourCount(), clock.SpiralCount);
      growths.Add(clock.BaseGrowth);
      steps.Add(clock.GrowthStep);
      for (int r = SpiralsClock::FirstRow; r <= SpiralsClock::LastRow; ++r)
        for (int s = 1; s <= SpiralsClock::Strands; ++s)
          ASSERT_EQ(clock.At(r, s), r <= Palette.CycleLast ? 10 * r : 0) << "row " << r << " strand " << s;
    }
    SCOPED_TRACE(swirl ? "SWIRL" : "SPIRALS");
    EXPECT_TRUE(spirals.AreAll(6, 13));
    EXPECT_TRUE(growths.AreAll(5, 39));
    EXPECT_TRUE(steps.AreAll(1, 4));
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
    Palette.CycleColour = 6;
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
  Palette.CycleColour = 5;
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
  Palette.CycleColour = 5;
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
    Palette.CycleColour = 7;
    StepRecorded(*clock);
    EXPECT_EQ(clock->Scatter, c.after) << "from " << c.before;
  }
}

TEST_F(SpiralsTest, CappedEntryIsCappedAgain) {
  auto clock = KnownSpirals(false, 0);
  clock->At(8, 6) = 1600;
  clock->At(8, 5) = 1590;
  Palette.CycleColour = 8;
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
