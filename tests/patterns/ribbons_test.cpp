#include "patterns/ribbons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class RibbonsTest : public PatternFixture {
 protected:
  // A box figure 40 x 20 whose centre lies `ratio` of the way out along the hand.
  std::unique_ptr<RibbonsClock> BoxClock(uint8_t kind, int16_t cx, double ratio, int16_t tipX, int16_t tipY) {
    auto clock = std::make_unique<RibbonsClock>(0, 18, 1024, 768, kind);
    clock->CentreX = cx;
    clock->CentreY = 393;
    clock->BoxHalfWidth = 20;
    clock->BoxHalfHeight = 10;
    clock->CentreRatio = ratio;
    clock->TipX = tipX;
    clock->TipY = tipY;
    PrepareStep();
    return clock;
  }
};

// LOCI draws 4..13 colours, TUBE one (two on a palette display) or 8, 12 or
// 16, RIBBONS 3..5. A box is half 9..78 wide and high on a face this large; a
// ribbon's offsets are 9..78 either way, either sign, and there are one or two
// more ribbons than two to four times the colours. The figure's centre lies
// so far out that its farthest point stays more than 4 pixels and at most 5
// (a box), or more than 14 and at most 15 (the ribbons), inside the second
// hand's circle.
TEST_F(RibbonsTest, ConstructorKeepsItsRanges) {
  const char* names[] = {"LOCI", "TUBE", "RIBBONS"};
  for (int depth : {24, 8}) {
    for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
      SeenValues colours, halves, offsets, counts;
      for (uint32_t seed : ManySeeds()) {
        SCOPED_TRACE(testing::Message() << "depth " << depth << ", kind " << int(kind) << ", seed " << seed);
        Restart(depth, seed);
        RibbonsClock clock(0, 18, 1024, 768, kind);
        EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
        ASSERT_GE(clock.SecondLength, 264) << "offsets up to 78 need a hand this long";
        EXPECT_EQ(clock.Kind, kind);
        EXPECT_EQ(clock.Name, names[kind]);
        const int n = CyclingColourCount();
        colours.Add(n);
        int mx = 0, my = 0;
        if (kind == 2) {
          for (int i = 1; i <= clock.RibbonCount; ++i) {
            offsets.Add(clock.RibbonXAt(i));
            offsets.Add(clock.RibbonYAt(i));
            mx = std::max(mx, std::abs(int(clock.RibbonXAt(i))));
            my = std::max(my, std::abs(int(clock.RibbonYAt(i))));
            EXPECT_EQ(clock.LastXAt(i), NoRibbon) << "ribbon " << i;
          }
          bool fits = false;
          for (int times = 2; times <= 4; ++times)
            for (int more = 1; more <= 2; ++more) fits |= clock.RibbonCount == n * times + more;
          EXPECT_TRUE(fits) << clock.RibbonCount << " ribbons for " << n << " colours";
          counts.Add(clock.RibbonCount);
        } else {
          halves.Add(clock.BoxHalfWidth);
          halves.Add(clock.BoxHalfHeight);
          mx = clock.BoxHalfWidth;
          my = clock.BoxHalfHeight;
        }
        const double farthest = clock.CentreRatio * clock.SecondLength + std::sqrt(double(mx * mx + my * my));
        const double inside = clock.SecondLength - farthest, least = kind == 2 ? 14 : 4;
        EXPECT_GT(inside, least);
        EXPECT_LE(inside, least + 1 + 1e-9);
      }
      SCOPED_TRACE(testing::Message() << "depth " << depth << ", kind " << int(kind));
      if (kind == 0) {
        EXPECT_TRUE(colours.AreAll(4, 13));
      } else if (kind == 1) {
        EXPECT_TRUE(colours.AreExactly({depth == 8 ? 2 : 1, 8, 12, 16}));
      }
      if (kind == 2) {
        EXPECT_TRUE(colours.AreAll(3, 5));
        std::set<long> both;
        for (long v = 9; v <= 78; ++v) both.insert({v, -v});
        EXPECT_TRUE(offsets.AreExactly(both));
        EXPECT_TRUE(counts.SpanExactly(3 * 2 + 1, 5 * 4 + 2));
      } else {
        EXPECT_TRUE(halves.AreAll(9, 78));
      }
    }
  }
}

// Thirty seeds each that give a second hand 263 and 264 long: offsets reach
// 57 at most on the shorter hand, past it (to 78) on the longer.
TEST_F(RibbonsTest, OffsetRangeGrowsAtSecondLength264) {
  const int16_t bottom = 602;
  for (int16_t length : {int16_t(263), int16_t(264)}) {
    std::vector<uint32_t> seeds;
    for (uint32_t from = 1; seeds.size() < 30;) {
      const std::optional<uint32_t> seed = SeedForSecondLength(length, 0, 18, 1024, bottom, from);
      ASSERT_TRUE(seed.has_value()) << "no seed gives second-hand length " << length;
      seeds.push_back(*seed);
      from = *seed + 1;
    }
    for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", kind " << int(kind));
      SeenValues offsets;
      for (uint32_t seed : seeds) {
        Restart(24, seed);
        RibbonsClock clock(0, 18, 1024, bottom, kind);
        ASSERT_EQ(clock.SecondLength, length);
        if (kind == 2) {
          for (int i = 1; i <= clock.RibbonCount; ++i) {
            offsets.Add(std::abs(int(clock.RibbonXAt(i))));
            offsets.Add(std::abs(int(clock.RibbonYAt(i))));
          }
        } else {
          offsets.Add(clock.BoxHalfWidth);
          offsets.Add(clock.BoxHalfHeight);
        }
      }
      EXPECT_TRUE(offsets.Within(9, length == 263 ? 57 : 78));
      if (length == 264) {
        EXPECT_FALSE(offsets.Within(9, 57)) << "the longer hand reaches past 57";
      }
    }
  }
}

// Four cycling entries at (170, 170, 170), entry 5 next to drift and the walk
// going up: every walk of a drift step is inside the band and draws once, so a
// drift step is eight rounds of three Random(1000). Two of them from seed 1
// make 48 draws and leave the generator at 3309223697 (48 turns of
// seed x 0x08088405 + 1) and the entries with the colours worked out from
// those draws.
TEST_F(RibbonsTest, LociDrawsEveryCornerOnceAndDriftsTwice) {
  auto clock = BoxClock(0, 640, 0.5, 0, -100);
  ExpectedScreen model(Screen());
  Palette.CycleSpan = 3;
  Palette.CycleLast = 8;
  for (int i = 5; i <= 8; ++i) Palette.ColourState[i] = {uint8_t(i % 3), 170, 170, 170};
  Palette.CurrentEntry = 5;
  Palette.WalkDirection = 1;
  SetRandomSeed(1);
  RecordDraws();
  clock->Step(dc_);
  SetRandomObserver(nullptr);

  // Centre (640, 343): the box runs from (620, 333) to (660, 353).
  model.Line(640, 393, 640, 293, 0);
  model.Line(620, 333, 620, 353, 5);
  model.Line(620, 353, 660, 353, 6);
  model.Line(660, 353, 660, 333, 7);
  model.Line(660, 333, 620, 333, 8);
  EXPECT_TRUE(SameScreen(model, Screen()));
  // Each corner belongs to the side that starts there.
  EXPECT_EQ(PixelIndex(620, 333), 5);
  EXPECT_EQ(PixelIndex(620, 353), 6);
  EXPECT_EQ(PixelIndex(660, 353), 7);
  EXPECT_EQ(PixelIndex(660, 333), 8);
  EXPECT_EQ(DrawnBounds(draws_), std::vector<uint16_t>(48, 1000));
  EXPECT_EQ(GetRandomSeed(), 3309223697u);
  EXPECT_EQ(CyclingColours(),
            (std::vector<EntryColour>{{172, 172, 172}, {171, 171, 170}, {171, 172, 172}, {171, 171, 171}}));
}

TEST_F(RibbonsTest, FigureCentreRoundsTheProductAlone) {
  auto clock = BoxClock(0, 641, 0.9, 5, -5);
  clock->Step(dc_);
  // 4.5 and -4.5 round to 4 and -4 before the centre is added: centre (645, 389).
  EXPECT_EQ(PixelIndex(625, 379), 5);
  EXPECT_EQ(PixelIndex(625, 399), 6);
  EXPECT_EQ(PixelIndex(665, 399), 7);
  EXPECT_EQ(PixelIndex(665, 379), 8);
}

TEST_F(RibbonsTest, TubeDrawsAnOutlineAndPutsTheBrushBack) {
  auto clock = BoxClock(1, 640, 0.5, -100, 0);
  const HBRUSH brush = CreateSolidBrush(PALETTEINDEX(9));
  SelectObject(dc_, brush);
  Palette.CycleColour = 5;
  const uint32_t seed = GetRandomSeed();
  clock->Step(dc_);
  EXPECT_EQ(SelectObject(dc_, GetStockObject(BLACK_BRUSH)), brush);
  DeleteObject(brush);
  EXPECT_EQ(GetRandomSeed(), seed);

  // Centre (590, 393), box 570..610 x 383..403; the erased hand runs along y 393.
  int outline = 0;
  for (int y = 373; y < 414; ++y)
    for (int x = 530; x < 650; ++x) {
      const uint8_t i = PixelIndex(x, y);
      const bool onHand = y == 393 && x > 540 && x <= 640;
      if (i == 5) {
        ++outline;
        EXPECT_TRUE(x >= 570 && x < 610 && y >= 383 && y < 403) << "outline at (" << x << ", " << y << ")";
      } else {
        EXPECT_EQ(i, onHand ? 0 : 2) << "pixel (" << x << ", " << y << ")";
      }
    }
  EXPECT_GT(outline, 60);
  // The inside is not filled.
  EXPECT_EQ(PixelIndex(590, 388), 2);
  EXPECT_EQ(PixelIndex(590, 393), 0);
  EXPECT_EQ(PixelIndex(600, 398), 2);
}

TEST_F(RibbonsTest, RibbonsPlaceTheirPointsFirstThenDrawElevenLineBands) {
  RibbonsClock clock(0, 18, 1024, 768, 2);
  clock.CentreX = 640;
  clock.CentreY = 393;
  clock.CentreRatio = 0.5;
  clock.RibbonCount = 22;
  Palette.CycleSpan = 4;
  Palette.CycleLast = 9;
  for (int i = 1; i <= 22; ++i) {
    clock.RibbonXAt(i) = int16_t(-165 + 30 * ((i - 1) % 11));
    clock.RibbonYAt(i) = int16_t(i <= 11 ? -60 : 40);
    clock.LastXAt(i) = NoRibbon;
  }
  PrepareStep();
  ExpectedScreen model(Screen());
  const uint32_t seed = GetRandomSeed();

  // First step: centre (640, 343); only the hand is erased.
  clock.TipX = 0;
  clock.TipY = -100;
  clock.Step(dc_);
  model.Line(640, 393, 640, 293, 0);
  EXPECT_TRUE(SameScreen(model, Screen()));
  for (int i = 1; i <= 22; ++i) {
    EXPECT_EQ(clock.LastXAt(i), clock.RibbonXAt(i) + 640);
    EXPECT_EQ(clock.LastYAt(i), clock.RibbonYAt(i) + 343);
  }

  // Second step: the centre moves 4 pixels right and every point trails a band.
  clock.TipX = 8;
  clock.Step(dc_);
  model.Line(640, 393, 648, 293, 0);
  for (int i = 1; i <= 22; ++i) {
    const int x0 = clock.RibbonXAt(i) + 640, y0 = clock.RibbonYAt(i) + 343;
    for (int d = 0; d <= 10; ++d) model.Line(x0 + d, y0 + d, x0 + 4 + d, y0 + d, uint8_t(i % 5 + 5));
    // Both ends of the band show the ribbon's colour; ribbons 5, 10, 15, 20 take index 5.
    EXPECT_EQ(PixelIndex(x0, y0), i % 5 + 5) << "ribbon " << i;
    EXPECT_EQ(PixelIndex(x0 + 13, y0 + 10), i % 5 + 5) << "ribbon " << i;
    EXPECT_EQ(clock.LastXAt(i), x0 + 4);
  }
  EXPECT_TRUE(SameScreen(model, Screen()));
  EXPECT_EQ(PixelIndex(clock.RibbonXAt(5) + 640, -60 + 343), 5);
  EXPECT_EQ(GetRandomSeed(), seed);
}

TEST_F(RibbonsTest, AMinuteOfEachFigureStaysInsideTheFace) {
  for (uint8_t kind : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
    Restart(24, 4242);
    RibbonsClock clock(0, 18, 1024, 768, kind);
    RunMinuteInsideFace(clock, *clock_, 20000);
  }
}

}  // namespace
