#include "patterns/marvel.h"

#include <gtest/gtest.h>

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class MarvelTest : public PatternFixture {
 protected:
  // A clock area on 640 x 480 that gives a centred clock with SecondLength 200.
  std::unique_ptr<MarvelClock> MakeMarvel(bool variant, int segments) {
    StartWorld(640, 480);
    SetRandomSeed(SeedForDraws(
        Concat({{{2, uint16_t(segments - 3)}}, AnySetUpCyclingDraws(uint16_t(segments)), CentredClockDraws()})));
    auto clock = std::make_unique<MarvelClock>(0, 0, 640, 418, variant);
    EXPECT_EQ(clock->SecondLength, 200);
    return clock;
  }
};

// Three or four segments, as many colours, the second hand split evenly
// between them; MARVEL starts at random, DARVEL does not.
TEST_F(MarvelTest, ConstructorKeepsItsRanges) {
  for (bool variant : {false, true}) {
    SeenValues segments;
    for (uint32_t seed : ManySeeds()) {
      SCOPED_TRACE(testing::Message() << "variant " << variant << ", seed " << seed);
      Restart(24, seed);
      MarvelClock clock(0, 18, 1024, 768, variant);
      EXPECT_TRUE(PlacedInRange(clock, 18, 1024, 768));
      EXPECT_EQ(clock.Name, variant ? "MARVEL" : "DARVEL");
      EXPECT_EQ(clock.RandomStart, variant);
      segments.Add(clock.SegmentCount);
      EXPECT_EQ(CyclingColourCount(), clock.SegmentCount);
      EXPECT_EQ(clock.SegmentLength, clock.SecondLength / clock.SegmentCount);
    }
    EXPECT_TRUE(segments.AreAll(3, 4)) << "variant " << variant;
  }
}

TEST_F(MarvelTest, DarvelSegmentsStartAtAQuarterSegment) {
  struct Case {
    int segments;
    int16_t tipX, tipY;
    std::vector<int> line;  // distances 0..200 from the centre
  } cases[] = {
      {3, 200, 0, Runs({{0, 16}, {6, 66}, {7, 66}, {5, 52}, {0, 1}})},
      {4, 0, -200, Runs({{0, 12}, {6, 50}, {7, 50}, {8, 50}, {5, 38}, {0, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segments << " segments");
    auto clock = MakeMarvel(false, c.segments);
    EXPECT_EQ(clock->SegmentLength, c.segments == 3 ? 66 : 50);
    SelectSaverPalette(dc_);
    PutHand(*clock, c.tipX, c.tipY);
    RecordDraws();
    clock->Step(dc_);
    EXPECT_TRUE(draws_.empty());
    const std::vector<int> line =
        PixelsAlong(clock->CentreX, clock->CentreY, c.tipX / 200, c.tipY / 200, 201);
    EXPECT_TRUE(SamePixels(c.line, line));
    RestorePalette(dc_);
  }
}

TEST_F(MarvelTest, MarvelDrawsItsStartOncePerStep) {
  struct Case {
    uint16_t start;
    std::vector<int> line;
  } cases[] = {
      // From the centre itself: nothing blanked before the first segment, the
      // erased hand left beyond the last.
      {0, Runs({{6, 66}, {7, 66}, {5, 66}, {0, 3}})},
      {40, Runs({{0, 40}, {6, 66}, {7, 66}, {5, 28}, {0, 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start);
    auto clock = MakeMarvel(true, 3);
    SelectSaverPalette(dc_);
    PutHand(*clock, 200, 0);
    StepForcing(*clock, {{66, c.start}});
    const std::vector<int> line = PixelsAlong(clock->CentreX, clock->CentreY, 1, 0, 201);
    EXPECT_TRUE(SamePixels(c.line, line));
    RestorePalette(dc_);
  }
}

// A minute of each at 1024 x 768, from 12:00:30. DARVEL's rings are fixed: along
// the 3 o'clock radius, away from the hands at the end, every pixel shows its
// ring's index or black where a neighbouring line's erasing left a gap.
TEST_F(MarvelTest, MinutePictures) {
  for (bool variant : {false, true}) {
    StartWorld();
    SetRandomSeed(SeedForDraws(Concat({{{2, 0}}, AnySetUpCyclingDraws(3), CentredClockDraws()})));
    MarvelClock clock(0, 18, 1024, 768, variant);
    RunMinute(clock, *clock_);
    if (!variant) {
      // The fans of the hands start within 5 pixels of the centre.
      const std::vector<int> rings = Runs({{0, 30}, {6, 122}, {7, 122}, {5, 92}});
      const std::vector<int> line = PixelsAlong(clock.CentreX, clock.CentreY, 1, 0, 366);
      int coloured = 0;
      for (int d = 6; d < 366; ++d) {
        EXPECT_TRUE(line[d] == 0 || line[d] == rings[d]) << "distance " << d << ": index " << line[d];
        coloured += line[d] != 0;
      }
      EXPECT_GT(coloured, 300);
    }
    WritePicture(variant ? "marvel" : "darvel");
  }
}

}  // namespace
