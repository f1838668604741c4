/*
 * Tests a clock pattern that trails threads behind its second hand, as lines or as pairs of dots
 * depending on the constructor's last argument. One test checks constructor ranges over many
 * seeds. The step tests set the clock's parameters by hand, record the random numbers one Step
 * draws, then replay them in order to work out which threads were drawn and which parameter
 * changed. Two of them also build the expected picture beside the real one. Recording has to start
 * just before Step and stop right after it, because the replay must begin at the step's first draw
 * and end exactly at its last.
 */
#include "patterns/nocturn.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "platform/kernel/runtime.h"
#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class NocturnTest : public PatternFixture {
 protected:
  // A clock at a known place, its tip drawn straight up.
  static void Place(NocturnClock& clock) {
    // With this centre and tip the old hand runs from (640, 393) to (640, 393 - 366) = (640, 27),
    // the line the expected pictures erase with index 0.
    clock.CentreX = 640;
    clock.CentreY = 393;
    clock.SecondLength = 366;
    clock.TipX = 0;
    clock.TipY = -366;
  }
};

// Four to eight threads (MEDUSA adds to NOCTURN's count, to seven at most unless
// it was eight already), dots of radius 0..2, each thread's lag 10..49
// two-hundredths of pi, its hand ratio a whole hundredth 0.20..0.98 (0.99 is
// put back to 0.97), its trailing ratio inside 0.1..0.98, its skip level 0..8;
// and 0..9 colours more than threads.
TEST_F(NocturnTest, ConstructorKeepsItsRanges) {
  for (int depth : {24, 8}) {
    for (bool nocturn : {true, false}) {
      // The sets start empty for each depth and variant, so each of the four combinations has to
      // reach its full ranges by itself.
      SeenValues threads, dots, lags, hands, skips, extraColours;
      double lowestLagRatio = 1, highestLagRatio = 0;
      for (uint32_t seed : ManySeeds()) {
        SCOPED_TRACE(testing::Message() << "depth " << depth << ", nocturn " << nocturn << ", seed " << seed);
        Restart(depth, seed);
        NocturnClock clock(0, 18, 1024, 768, nocturn);
        EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
        EXPECT_EQ(clock.DrawLines, nocturn);
        EXPECT_EQ(clock.Name, nocturn ? "NOCTURN" : "MEDUSA");
        threads.Add(clock.ThreadCount);
        if (!nocturn) dots.Add(clock.DotRadius);
        extraColours.Add(CyclingColourCount() - clock.ThreadCount);
        for (int i = 1; i <= clock.ThreadCount; ++i) {
          SCOPED_TRACE(testing::Message() << "thread " << i);
          // Undoes the scaling so that the steps become whole numbers: a hand ratio of 0.20 gives
          // 20. The tolerance below absorbs floating-point error before the value is rounded and
          // stored.
          const double lag = clock.LagAt(i) * 200 / std::numbers::pi, hand = clock.HandRatioAt(i) * 100;
          EXPECT_NEAR(lag, std::round(lag), 1e-9);
          EXPECT_NEAR(hand, std::round(hand), 1e-9);
          lags.Add(std::lround(lag));
          hands.Add(std::lround(hand));
          // The trailing ratio is not tested for whole steps, so only its extremes are kept.
          // Starting at 1 and 0 lets the first ratio between them replace both.
          lowestLagRatio = std::min(lowestLagRatio, clock.LagRatioAt(i));
          highestLagRatio = std::max(highestLagRatio, clock.LagRatioAt(i));
          skips.Add(clock.SkipLevelAt(i));
        }
      }
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", nocturn " << nocturn);
      EXPECT_TRUE(threads.AreAll(4, 8));
      if (!nocturn) {
        EXPECT_TRUE(dots.AreAll(0, 2));
      }
      EXPECT_TRUE(lags.AreAll(10, 49));
      EXPECT_TRUE(hands.SpanExactly(20, 98));
      EXPECT_GE(lowestLagRatio, 0.1);
      EXPECT_LE(highestLagRatio, 0.98);
      EXPECT_TRUE(skips.AreAll(0, 8));
      EXPECT_TRUE(extraColours.AreAll(0, 9));
    }
  }
}

// Reads one thread's parameter change from the draws and checks it against
// the values before the step.
struct Parameters {
  double lag, hand, lagRatio;
};

// Expects the reader to stand at the thread's first parameter draw, and consumes two or three
// draws. A first draw of 5..9 picks the trailing ratio; otherwise a second draw of 3..9 picks the
// hand ratio and 0..2 the lag. The last draw picks the factor: 3, 7, 2 multiplies the hand ratio
// by 1.005. Band limits are not modelled, so starting values must lie well inside them.
void ReadChange(DrawReader& rd, const Parameters& was, const Parameters& now) {
  const double f[] = {0.995, 1.0, 1.005};
  if (rd.Next(10) > 4) {
    const uint16_t t = rd.Next(3);
    EXPECT_NEAR(now.lagRatio, was.lagRatio * f[t], 1e-12);
    EXPECT_EQ(now.hand, was.hand);
    EXPECT_EQ(now.lag, was.lag);
  } else if (rd.Next(10) > 2) {
    const uint16_t t = rd.Next(3);
    EXPECT_NEAR(now.hand, was.hand * f[t], 1e-12);
    EXPECT_EQ(now.lagRatio, was.lagRatio);
    EXPECT_EQ(now.lag, was.lag);
  } else {
    const uint16_t t = rd.Next(3);
    EXPECT_NEAR(now.lag, was.lag * f[t], 1e-12);
    EXPECT_EQ(now.hand, was.hand);
    EXPECT_EQ(now.lagRatio, was.lagRatio);
  }
}

TEST_F(NocturnTest, SkippedThreadsDrawNothingAndKeepTheirParameters) {
  NocturnClock clock(0, 18, 1024, 768, true);
  Place(clock);
  clock.ThreadCount = 4;
  // A thread is skipped when its level exceeds Random(10): level 0 never skips, while level 8
  // draws only on 8 or 9, which is why many rounds are run.
  const uint8_t skip[] = {0, 8, 4, 6};
  const Parameters start[] = {{0.3, 0.5, 0.6}, {0.4, 0.9, 0.3}, {0.5, 0.7, 0.8}, {0.6, 0.4, 0.5}};
  bool sawSkip = false, sawDrawn[5] = {};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    // Every round starts from the same parameters; otherwise the small changes would add up and
    // the start table would no longer hold the values before the step.
    for (int i = 1; i <= 4; ++i) {
      clock.SkipLevelAt(i) = skip[i - 1];
      clock.LagAt(i) = start[i - 1].lag;
      clock.HandRatioAt(i) = start[i - 1].hand;
      clock.LagRatioAt(i) = start[i - 1].lagRatio;
    }
    clock.Angle = 0.7;
    PrepareStep();
    // Copied after PrepareStep, so whatever is already on screen is in both pictures and only the
    // step's own painting can differ.
    ExpectedScreen model(Screen());
    model.Line(640, 393, 640, 27, 0);
    RecordDraws();
    clock.Step(dc_);
    SetRandomObserver(nullptr);

    DrawReader rd(draws_);
    for (int i = 1; i <= 4; ++i) {
      SCOPED_TRACE(testing::Message() << "thread " << i);
      const Parameters now{clock.LagAt(i), clock.HandRatioAt(i), clock.LagRatioAt(i)};
      const Parameters& was = start[i - 1];
      // This draw is consumed for every thread, even at level 0. A skipped thread makes no other,
      // so the next draw belongs to the following thread.
      if (skip[i - 1] > rd.Next(10)) {
        sawSkip = true;
        EXPECT_EQ(now.lag, was.lag);
        EXPECT_EQ(now.hand, was.hand);
        EXPECT_EQ(now.lagRatio, was.lagRatio);
        continue;
      }
      sawDrawn[i] = true;
      // The thread joins a point on the old hand to one on the lagging radius, whose tip is
      // rounded before it is scaled. For thread 1, a is 0.4, the tip offset (143, -337), and the
      // line runs from (640, 210) to (726, 191) in index 5. The old parameters are used because
      // the change takes effect only after drawing.
      const double a = 0.7 - was.lag;
      const int tx = Round(366 * std::sin(a)), ty = Round(-366 * std::cos(a));
      model.Line(640, 393 + Round(-366 * was.hand), 640 + Round(tx * was.lagRatio),
                 393 + Round(ty * was.lagRatio), uint8_t(i + 4));
      ReadChange(rd, was, now);
    }
    EXPECT_EQ(rd.Position(), draws_.size());
    EXPECT_TRUE(SameScreen(model, Screen()));
  }
  EXPECT_TRUE(sawSkip);
  EXPECT_TRUE(sawDrawn[1] && sawDrawn[2] && sawDrawn[3] && sawDrawn[4]);
}

TEST_F(NocturnTest, MedusaDotsStartAtTheOldTipAndEndOnTheTrailingRadius) {
  for (int16_t radius : {int16_t(0), int16_t(1), int16_t(2)}) {
    SCOPED_TRACE(testing::Message() << "dot radius " << radius);
    NocturnClock clock(0, 18, 1024, 768, false);
    Place(clock);
    clock.ThreadCount = 2;
    clock.DotRadius = radius;
    // The old tip points up; the new angle less the lag points right.
    clock.Angle = 0.5 + std::numbers::pi / 2;
    clock.LagAt(1) = clock.LagAt(2) = 0.5;
    // Both products end in one half and go to the even neighbour, one away from zero and one
    // towards it, so a different rounding of halves would miss a dot. The dots' y values are 393 -
    // 92 = 301 and 393 - 274 = 119.
    clock.HandRatioAt(1) = 0.25;  // -91.5 goes to -92
    clock.LagRatioAt(1) = 0.5;    // 183
    clock.HandRatioAt(2) = 0.75;  // -274.5 goes to -274
    clock.LagRatioAt(2) = 0.125;  // 45.75 goes to 46
    PrepareStep();
    ExpectedScreen model(Screen());
    model.Line(640, 393, 640, 27, 0);
    const int dots[][4] = {{640, 301, 823, 393}, {640, 119, 686, 393}};
    for (int i = 0; i < 2; ++i) {
      model.Block(dots[i][0], dots[i][1], radius, radius, uint8_t(i + 5));
      model.Block(dots[i][2], dots[i][3], radius, radius, uint8_t(i + 5));
    }
    RecordDraws();
    clock.Step(dc_);
    SetRandomObserver(nullptr);
    EXPECT_TRUE(SameScreen(model, Screen()));

    // No skip draws: each thread's draws are its parameter change alone.
    DrawReader rd(draws_);
    for (int i = 0; i < 2; ++i) {
      // Mirrors the choice in ReadChange: only a first draw of 0..4 is followed by a second
      // choice, and the factor draw comes in either case.
      if (rd.Next(10) <= 4) rd.Next(10);
      rd.Next(3);
    }
    EXPECT_EQ(rd.Position(), draws_.size());
  }
}

TEST_F(NocturnTest, ParametersLeavingTheirBandsArePutBackInside) {
  NocturnClock clock(0, 18, 1024, 768, false);
  Place(clock);
  clock.ThreadCount = 8;
  clock.DotRadius = 0;
  clock.Angle = 1.0;
  // Which parameter, where it starts, which factor: the value it must end with.
  struct Case {
    int which;  // 0 lag, 1 hand ratio, 2 lag ratio
    double from;
    int factor;  // Random(3): 0.995, 1, 1.005
    double to;
  };
  // The limits themselves are allowed, so factor 1 leaves an edge value alone. Only a product
  // beyond the limit is replaced, by a value slightly inside: 0.05 * 0.995 = 0.04975 becomes
  // 0.055.
  const Case cases[] = {
      {2, 0.98, 0, 0.9751}, {2, 0.98, 1, 0.98}, {2, 0.98, 2, 0.97},  // 0.9849 goes back to 0.97
      {2, 0.1, 0, 0.11},    {2, 0.1, 1, 0.1},   {2, 0.1, 2, 0.1005},  // 0.0995 goes to 0.11
      {1, 0.98, 0, 0.9751}, {1, 0.98, 1, 0.98}, {1, 0.98, 2, 0.97},
      {1, 0.1, 0, 0.11},    {1, 0.1, 1, 0.1},   {1, 0.1, 2, 0.1005},
      {0, 0.05, 0, 0.055},  {0, 0.05, 1, 0.05}, {0, 0.05, 2, 0.05025},  // the lag floor
  };
  // Holds the indices of the cases met so far. The draws decide which ones come up, so rounds
  // repeat until all have been seen, and the cap ends the loop if one never appears.
  std::set<int> seen;
  for (int round = 0; round < 400 && seen.size() < std::size(cases); ++round) {
    // Odd threads stand at the top of the band, even ones at the bottom.
    for (int i = 1; i <= 8; ++i) {
      const double edge = i % 2 ? 0.98 : 0.1;
      // Both ratios get the same edge, so whichever one the draws pick lands on a listed case. The
      // exact comparison with the table works because the same literals are used there.
      clock.HandRatioAt(i) = clock.LagRatioAt(i) = edge;
      clock.LagAt(i) = 0.05;
    }
    RecordDraws();
    clock.Step(dc_);
    SetRandomObserver(nullptr);
    DrawReader rd(draws_);
    for (int i = 1; i <= 8; ++i) {
      int which;
      if (rd.Next(10) > 4) which = 2;
      else which = rd.Next(10) > 2 ? 1 : 0;
      const int factor = rd.Next(3);
      const double edge = i % 2 ? 0.98 : 0.1;
      // The order matches the numbering of which: lag, hand ratio, trailing ratio.
      const double was[] = {0.05, edge, edge};
      const double from = was[which];
      const double now[] = {clock.LagAt(i), clock.HandRatioAt(i), clock.LagRatioAt(i)};
      for (size_t c = 0; c < std::size(cases); ++c)
        if (cases[c].which == which && cases[c].from == from && cases[c].factor == factor) {
          EXPECT_NEAR(now[which], cases[c].to, 1e-12) << "case " << c;
          seen.insert(int(c));
        }
      // A step may alter one parameter per thread; the other two must be bit for bit what they
      // were, even when standing on a limit.
      for (int other = 0; other < 3; ++other)
        if (other != which) {
          EXPECT_EQ(now[other], was[other]) << "thread " << i;
        }
    }
    EXPECT_EQ(rd.Position(), draws_.size());
  }
  EXPECT_EQ(seen.size(), std::size(cases));
}

TEST_F(NocturnTest, AMinuteOfNocturnAndMedusaStaysInsideTheFace) {
  for (bool nocturn : {true, false}) {
    // Restarting from one fixed seed gives both variants the same random sequence on every run, so
    // a failure can be repeated.
    Restart(24, 999);
    NocturnClock clock(0, 18, 1024, 768, nocturn);
    RunMinuteInsideFace(clock, *clock_, nocturn ? 20000 : 2000);
  }
}

}  // namespace
