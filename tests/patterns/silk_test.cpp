/*
 * Checks the draws a SilkClock makes when constructed and the order in which its lines take their
 * colours. The first test reads the recorded draws. The second forces the draw that sets the cycle
 * length, then runs a subclass that logs the cycling colour after each step and looks for it on
 * the screen. The log must follow the expected cycle.
 */
#include "patterns/silk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/pattern_fixture.h"

namespace {

// SILK as built, remembering the colour of every step and checking its line.
class WatchedSilk : public SilkClock {
 public:
  using SilkClock::SilkClock;
  void Step(HDC dc) override {
    SilkClock::Step(dc);
    colours.push_back(Palette.CycleColour);
    // The line's last pixel before the tip is now in the cycling colour.
    const auto line = LinePixels(CentreX, CentreY, CentreX + TipX, CentreY + TipY);
    // back() on an empty vector is undefined, so a step whose line has no pixels leaves lineOk as
    // it was.
    if (!line.empty()) {
      const auto [x, y] = line.back();
      lineOk &= Screen().Contains(x, y) && Screen().At(x, y) == Palette.CycleColour;
    }
  }
  std::vector<int16_t> colours;
  bool lineOk = true;
};

class SilkTest : public PatternFixture {};

TEST_F(SilkTest, ConstructorDrawsInOrder) {
  RecordDraws();
  SilkClock silk(0, 18, 1024, 768, 0);
  const std::vector<uint16_t> ns = DrawnBounds(draws_);
  ASSERT_GE(ns.size(), 5u);
  EXPECT_EQ(std::vector<uint16_t>(ns.begin(), ns.begin() + 4), (std::vector<uint16_t>{70, 70, 10, 3}));
  EXPECT_EQ(Palette.CycleSpan, draws_[3].result + 1);
  EXPECT_EQ(silk.Name, "SILK");
  // The set-up starts at draw 4 with one colour more than the span: a draw of 0 gives two colours
  // and span 1.
  EXPECT_TRUE(ReplaysAsRecorded({4, draws_[3].result + 2}));
}

TEST_F(SilkTest, LinesTakeTheCyclingIndicesInTurn) {
  struct Case {
    int16_t variant;
    uint16_t silkDraw;
    std::vector<int16_t> cycle;
  } cases[] = {{0, 0, {5, 6}}, {0, 1, {5, 6, 7}}, {1, 0, {5}}};
  for (const Case& c : cases) {
    StartWorld();
    SetRandomSeed(SeedForDraws(Concat({CentredClockDraws(), {{3, c.silkDraw}}})));
    WatchedSilk silk(0, 18, 1024, 768, c.variant);
    RunClockFrames(silk, *clock_, 300);
    ASSERT_GT(silk.colours.size(), 20u);
    // Consecutive steps walk the cycle 5, 6, ..., CycleLast, 5, ...
    for (size_t i = 1; i < silk.colours.size(); ++i) {
      // A colour outside the cycle gives at == size, which must stop the test before the modulo
      // below could hide it.
      const size_t at = std::find(c.cycle.begin(), c.cycle.end(), silk.colours[i - 1]) - c.cycle.begin();
      ASSERT_LT(at, c.cycle.size()) << "colour " << silk.colours[i - 1];
      ASSERT_EQ(silk.colours[i], c.cycle[(at + 1) % c.cycle.size()]) << "step " << i;
    }
    EXPECT_TRUE(silk.lineOk);
    EXPECT_EQ(silk.Name, c.variant ? "SATIN" : "SILK");
  }
}

}  // namespace
