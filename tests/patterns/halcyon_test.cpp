#include "patterns/halcyon.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class HalcyonTest : public PatternFixture {};

// Two or three colours.
TEST_F(HalcyonTest, ConstructorKeepsItsRanges) {
  SeenValues colours;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    HalcyonClock clock(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
    EXPECT_EQ(clock.Name, "HALCYON");
    colours.Add(CyclingColourCount());
  }
  EXPECT_TRUE(colours.AreAll(2, 3));
}

// One step with the line on screen pointing straight up from (400, 300), the
// new hand at 0.0045 rad and cycling colour 6. The arcs are given as the calls
// the step must make.
TEST_F(HalcyonTest, StepWipesTheLineThenDrawsArcs) {
  struct ArcCall {
    int left, top, right, bottom, xs, ys, xe, ye;
  };
  struct Case {
    const char* what;
    int16_t secondLength;
    std::vector<RandomDraw> draws;
    std::vector<ArcCall> arcs;
  } cases[] = {
      // R 34; D 215 gives F = 0.8716, Limit 28, so R becomes 23, and the next
      // arc draws D with Random(222 - 23). The first centre's y is 106.5, even: 106.
      {"a radius lowered near the rim holds for the next arc",
       222,
       {{30, 29}, {3, 2}, {188, 181}, {199, 77}},
       {{377, 83, 423, 129, 401, 84, 371, 109}, {377, 187, 423, 233, 401, 187, 386, 211}}},
      {"Count 0 only wipes the line", 222, {{30, 3}, {3, 0}}, {}},
      // SecondLength 40, R 34, D 39: Limit 4, so R is -1 and the box is still 2 x 2.
      {"a negative radius still gives a proper box",
       40,
       {{30, 29}, {3, 1}, {6, 5}},
       {{399, 264, 401, 266, 400, 266, 395, 265}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clock = std::make_unique<HalcyonClock>(0, 18, 1024, 768);
    PrepareStep(0);
    clock->CentreX = 400;
    clock->CentreY = 300;
    clock->SecondLength = c.secondLength;
    clock->Angle = 0.0045;
    Palette.CycleColour = 6;
    PutHand(*clock, 0, int16_t(-c.secondLength));

    StepForcing(*clock, c.draws);
    const Surface actual = Screen();

    // The wiped line leaves black; the arcs are drawn alone on black.
    Screen().Fill(0);
    SelectPen(dc_, 6);
    for (const ArcCall& a : c.arcs)
      Arc(dc_, a.left, a.top, a.right, a.bottom, a.xs, a.ys, a.xe, a.ye);
    EXPECT_TRUE(SameScreen(Screen(), actual));
    RestorePalette(dc_);
  }
}

TEST_F(HalcyonTest, AMinuteShowsATrailOfArcs) {
  HalcyonClock clock(0, 18, 1024, 768);
  const auto counts = RunMinuteCounting(clock, *clock_);
  EXPECT_GT(CyclingPixels(counts), 5000);
}

}  // namespace
