#include "patterns/silk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "support/constructor_ranges.h"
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

// SILK draws two to four colours; SATIN takes the count it is given (one is
// widened to two on a palette display).
TEST_F(SilkTest, ConstructorKeepsItsRanges) {
  struct Case {
    int16_t variant;
    int depth;
    const char* name;
    std::set<long> colours;
  } cases[] = {{0, 24, "SILK", {2, 3, 4}}, {0, 8, "SILK", {2, 3, 4}}, {1, 24, "SATIN", {1}},
               {1, 8, "SATIN", {2}},       {3, 24, "SATIN", {3}},      {3, 8, "SATIN", {3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", depth " << c.depth);
    SeenValues colours;
    for (uint32_t seed : ManySeeds()) {
      Restart(c.depth, seed);
      SilkClock silk(0, 18, 1024, 768, c.variant);
      EXPECT_TRUE(PlacedInRange(silk, 18, 1024, 768)) << "seed " << seed;
      EXPECT_EQ(silk.Name, c.name);
      colours.Add(CyclingColourCount());
    }
    EXPECT_TRUE(colours.AreExactly(c.colours));
  }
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
