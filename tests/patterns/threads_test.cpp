#include "patterns/threads.h"

#include <cmath>

#include "platform/kernel/runtime.h"
#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class ThreadsTest : public PatternFixture {};

// Four to eleven anchors for THREADS, to eight for SWEEP, and always twelve
// below 16 bits; as many colours or up to one less than twice as many; the
// anchors on one circle of three to seven tenths of the second hand, the first
// straight above the centre; THREADS starts 0.8, 0.9 or 1.0 out, SWEEP at the
// tip; the drift threshold half of the anchors to one less than them (below
// 16 bits none).
TEST_F(ThreadsTest, ConstructorKeepsItsRangesAndFollowsTheColourDepth) {
  for (int depth : {24, 16, 8}) {
    for (bool sweep : {false, true}) {
      SeenValues anchors, extraColours, radii, starts, thresholds;
      for (uint32_t seed : ManySeeds()) {
        SCOPED_TRACE(testing::Message() << "depth " << depth << ", sweep " << sweep << ", seed " << seed);
        Restart(depth, seed);
        ThreadsClock clock(0, 18, 1024, 768, sweep);
        EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
        EXPECT_EQ(clock.Name, sweep ? "SWEEP" : "THREADS");
        const int count = clock.AnchorCount;
        anchors.Add(count);
        extraColours.Add(CyclingColourCount() - count);
        EXPECT_LT(CyclingColourCount(), 2 * count);
        // Anchor 1 stands the radius, rounded, above the centre.
        const long tenths = std::lround((clock.CentreY - clock.Anchor(1).y) * 10.0 / clock.SecondLength);
        const double r = tenths * clock.SecondLength / 10.0;
        EXPECT_EQ(clock.Anchor(1).x, clock.CentreX);
        for (int i = 1; i <= count; ++i)
          EXPECT_NEAR(std::hypot(clock.Anchor(i).x - clock.CentreX, clock.Anchor(i).y - clock.CentreY), r, 1.0)
              << "anchor " << i;
        radii.Add(tenths);
        EXPECT_EQ(clock.NextAnchor, 1);
        EXPECT_EQ(clock.AllAnchors, sweep);
        starts.Add(std::lround(clock.StartRatio * 10));
        if (depth < 16) {
          EXPECT_EQ(clock.DriftThreshold, 32767);
        } else {
          EXPECT_GE(clock.DriftThreshold, count / 2);
          EXPECT_LE(clock.DriftThreshold, count - 1);
          thresholds.Add(clock.DriftThreshold - count / 2);
        }
      }
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", sweep " << sweep);
      if (depth < 16) {
        EXPECT_TRUE(anchors.AreAll(12, 12));
      } else {
        EXPECT_TRUE(anchors.AreAll(4, sweep ? 8 : 11));
        EXPECT_EQ(thresholds.Least(), 0);
      }
      // Some seeds give only as many colours as anchors, others more.
      EXPECT_EQ(extraColours.Least(), 0);
      EXPECT_TRUE(extraColours.Within(0, depth < 16 ? 11 : 10) && !extraColours.AreAll(0, 0));
      EXPECT_TRUE(radii.AreAll(3, 7));
      EXPECT_TRUE(sweep ? starts.AreAll(10, 10) : starts.AreAll(8, 10));
    }
  }
}

TEST_F(ThreadsTest, AnchorsStandEvenlyOnACircleFromTheTop) {
  // Eight anchors (Random(8) = 4), no extra colours, a centred clock (centre
  // (640, 393), second hand 366) and radius (2 + 3) * 366 / 10 = 183.
  SetRandomSeed(SeedForDraws(Concat({{{8, 4}, {10, 0}}, AnySetUpCyclingDraws(8), CentredClockDraws(), {{5, 2}}})));
  ThreadsClock clock(0, 18, 1024, 768, false);
  ASSERT_EQ(clock.AnchorCount, 8);
  ASSERT_EQ(clock.SecondLength, 366);
  // Clockwise from straight above, 45 degrees apart: 183 sin 45 = 129.40.
  const POINT expected[8] = {{640, 210}, {769, 264}, {823, 393}, {769, 522},
                             {640, 576}, {511, 522}, {457, 393}, {511, 264}};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(clock.Anchor(i).x, expected[i - 1].x) << "anchor " << i;
    EXPECT_EQ(clock.Anchor(i).y, expected[i - 1].y) << "anchor " << i;
  }
}

TEST_F(ThreadsTest, ThreadsJoinsTheAnchorsInTurnWithNoRandomDraws) {
  ThreadsClock clock(0, 18, 1024, 768, false);
  clock.CentreX = 640;
  clock.CentreY = 393;
  clock.AnchorCount = 5;
  const POINT anchors[] = {{640, 300}, {700, 360}, {680, 450}, {600, 450}, {580, 360}};
  for (int i = 1; i <= 5; ++i) clock.Anchor(i) = anchors[i - 1];
  clock.StartRatio = 0.8;
  clock.NextAnchor = 1;
  PrepareStep();
  ExpectedScreen model(Screen());

  // Hands of length 100; the start point lies 80 pixels out along each.
  struct Case {
    int16_t tipX, tipY;
    int startX, startY;
    int anchor, next;
  } cases[] = {
      {0, -100, 640, 313, 1, 2}, {100, 0, 720, 393, 2, 3},  {0, 100, 640, 473, 3, 4},
      {-100, 0, 560, 393, 4, 5}, {60, -80, 688, 329, 5, 1}, {-60, 80, 592, 457, 1, 2},
      {80, 60, 704, 441, 2, 3},
  };
  const uint32_t seed = GetRandomSeed();
  int16_t colour = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tip (" << c.tipX << ", " << c.tipY << ")");
    clock.TipX = c.tipX;
    clock.TipY = c.tipY;
    Palette.CycleColour = colour;
    clock.Step(dc_);
    model.Line(640, 393, 640 + c.tipX, 393 + c.tipY, 0);
    model.Line(c.startX, c.startY, anchors[c.anchor - 1].x, anchors[c.anchor - 1].y, uint8_t(colour));
    EXPECT_TRUE(SameScreen(model, Screen()));
    EXPECT_EQ(PixelIndex(c.startX, c.startY), colour);
    EXPECT_EQ(clock.NextAnchor, c.next);
    colour = int16_t(colour == 7 ? 5 : colour + 1);
  }
  EXPECT_EQ(GetRandomSeed(), seed) << "THREADS draws no random numbers in Step";
}

TEST_F(ThreadsTest, StartPointRoundsTheWholeSum) {
  ThreadsClock clock(0, 18, 1024, 768, false);
  clock.CentreX = 641;
  clock.CentreY = 393;
  clock.StartRatio = 0.9;
  clock.TipX = 5;
  clock.TipY = -5;
  clock.NextAnchor = 1;
  clock.Anchor(1) = {700, 200};
  PrepareStep();
  ExpectedScreen model(Screen());
  Palette.CycleColour = 6;
  clock.Step(dc_);
  // 641 + 4.5 and 393 - 4.5 go to the even neighbours 646 and 388; rounding the
  // products first would start at (645, 389).
  model.Line(641, 393, 646, 388, 0);
  model.Line(646, 388, 700, 200, 6);
  EXPECT_TRUE(SameScreen(model, Screen()));
}

// Three anchors, three cycling entries at (170, 170, 170) with entry 5 next to
// drift and the walk going up, so every walk of a drift step is inside the band
// and draws once: a drift step is eight rounds of three Random(1000).
// Seed 367 draws Random(10) = 5, 4, 9 when a drift step follows each 5 and 9
// (threshold 4: 4 is not above it), 3 + 2 x 24 = 51 draws leaving the generator
// at 2427483554. Below the threshold 32767 the same seed draws 5, 5, 2 alone
// and leaves 873919314.
TEST_F(ThreadsTest, SweepDrawsEveryAnchorWithOneDrawPerLine) {
  struct Case {
    int16_t threshold;
    std::vector<uint16_t> lineDraws;
    size_t draws;
    uint32_t seedAfter;
  } cases[] = {
      {4, {5, 4, 9}, 51, 2427483554u},
      {32767, {5, 5, 2}, 3, 873919314u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "threshold " << c.threshold);
    Restart(24, 1);
    ThreadsClock clock(0, 18, 1024, 768, true);
    clock.CentreX = 640;
    clock.CentreY = 393;
    clock.AnchorCount = 3;
    const POINT anchors[] = {{640, 330}, {700, 430}, {580, 430}};
    for (int i = 1; i <= 3; ++i) clock.Anchor(i) = anchors[i - 1];
    clock.DriftThreshold = c.threshold;
    clock.TipX = 30;
    clock.TipY = -80;
    Palette.CycleSpan = 2;
    Palette.CycleLast = 7;
    for (int i = 5; i <= 7; ++i) Palette.ColourState[i] = {uint8_t(i % 3), 170, 170, 170};
    Palette.CurrentEntry = 5;
    Palette.WalkDirection = 1;
    PrepareStep();
    ExpectedScreen model(Screen());
    model.Line(640, 393, 670, 313, 0);
    for (int i = 1; i <= 3; ++i) model.Line(670, 313, anchors[i - 1].x, anchors[i - 1].y, uint8_t(i + 4));

    SetRandomSeed(367);
    RecordDraws();
    clock.Step(dc_);
    SetRandomObserver(nullptr);
    EXPECT_TRUE(SameScreen(model, Screen()));
    // Every line starts at the old tip, so the tip shows the last anchor's index.
    EXPECT_EQ(PixelIndex(670, 313), 7);

    ASSERT_EQ(draws_.size(), c.draws);
    std::vector<uint16_t> lineDraws;
    for (size_t i = 0; i < draws_.size(); ++i)
      if (draws_[i].n == 10) {
        lineDraws.push_back(draws_[i].result);
      } else {
        ASSERT_EQ(draws_[i].n, 1000) << "draw " << i;
      }
    EXPECT_EQ(lineDraws, c.lineDraws);
    EXPECT_EQ(GetRandomSeed(), c.seedAfter);
    if (c.threshold == 4) {
      // The line draws come first, 25th and 26th: a drift step after lines 1 and 3.
      EXPECT_EQ(draws_[0].n, 10);
      EXPECT_EQ(draws_[25].n, 10);
      EXPECT_EQ(draws_[26].n, 10);
      // The sixteen walks of the two drift steps, worked out from those draws.
      EXPECT_EQ(CyclingColours(), (std::vector<EntryColour>{{171, 171, 171}, {172, 172, 171}, {172, 173, 173}}));
    }
  }
}

TEST_F(ThreadsTest, AMinuteOfThreadsAndSweepStaysInsideTheFace) {
  for (bool sweep : {false, true}) {
    Restart(24, 777);
    ThreadsClock clock(0, 18, 1024, 768, sweep);
    RunMinuteInsideFace(clock, *clock_, 20000);
  }
}

}  // namespace
