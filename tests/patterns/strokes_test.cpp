#include "patterns/strokes.h"

#include "support/constructor_ranges.h"
#include "support/pattern_fixture.h"

namespace {

class StrokesTest : public PatternFixture {
 protected:
  // The tip is an offset from the centre, and the point at distance d is the centre plus tip * d /
  // 300. With a tip 300 away along an axis, d is therefore a plain pixel count.
  std::unique_ptr<StrokesClock> KnownClock(int16_t cx, int16_t cy, int16_t tipX, int16_t tipY) {
    auto c = std::make_unique<StrokesClock>(0, 18, 1024, 768);
    PrepareStep(0);
    c->CentreX = cx;
    c->CentreY = cy;
    c->SecondLength = 300;
    // The stroke count is Random(MaxStrokes) + 1, so a maximum of 1 draws Random(1), which is
    // always 0, and gives one stroke.
    c->MaxStrokes = 1;
    PutHand(*c, tipX, tipY);
    return c;
  }
};

// Always five colours; one to four strokes a step, coloured by one of the
// three rules.
TEST_F(StrokesTest, ConstructorKeepsItsRanges) {
  SeenValues colours, strokes, colourings;
  for (uint32_t seed : ManySeeds()) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Restart(24, seed);
    StrokesClock c(0, 18, 1024, 768);
    EXPECT_TRUE(PlacedInRange(c, 18, 1024, 768));
    EXPECT_EQ(c.Name, "STROKES");
    colours.Add(CyclingColourCount());
    strokes.Add(c.MaxStrokes);
    colourings.Add(c.StrokeColouring);
  }
  EXPECT_TRUE(colours.AreAll(5, 5));
  EXPECT_TRUE(strokes.AreAll(1, 4));
  EXPECT_TRUE(colourings.AreAll(0, 2));
}

TEST_F(StrokesTest, OneStrokeAlongTheErasedHand) {
  // Hand to 3 o'clock from (512, 384), 300 long: the point at distance d is (512 + d, 384).
  // d 128 gives P (640, 384) in column band 32, colour 32 rem 5 + 5 = 7; e 200 gives Q (712, 384).
  for (bool thick : {false, true}) {
    // The conditions repeat Step's draws in Step's order, which && keeps by evaluating from left
    // to right: d = 128, one stroke, then 72 out of the remaining 300 - 128 = 172, so e = 200. A
    // last draw of 7 to 9 makes the stroke thick.
    const uint32_t seed = FindSeed([&] {
      return Random(300) == 128 && Random(1) == 0 && Random(172) == 72 &&
             (Random(10) > 6) == thick;
    });
    auto c = KnownClock(512, 384, 300, 0);
    c->StrokeColouring = 0;
    SetRandomSeed(seed);
    RecordDraws();
    c->Step(dc_);

    // The closing 100 is 300 - 200: the next start distance is drawn even when no stroke follows.
    EXPECT_EQ(DrawnBounds(draws_), (std::vector<uint16_t>{300, 1, 172, 10, 100})) << "thick " << thick;
    ExpectedScreen want;
    want.Line(640, 384, 712, 384, 7);
    if (thick) {  // back to just above P, then on to just below Q
      want.Line(712, 384, 641, 383, 7);
      want.Line(641, 383, 711, 385, 7);
    }
    EXPECT_TRUE(SameScreen(want, Screen())) << "thick " << thick;
  }
}

// The band is a coordinate / 20, cut towards zero, and the index is band rem 5 + 5. Colouring 0
// takes the column, 1 the row and 2 the bitwise and of both. A negative remainder keeps its sign,
// so a point off the top or left can get an index below 5: y = -30 gives band -1 and index 4.
struct BandCase {
  uint8_t colouring;
  int16_t cx, cy, tipX, tipY;
  uint16_t d;
  int px, py;
  uint8_t colour;
};

TEST_F(StrokesTest, ColourComesFromTheBandOfTheFirstPoint) {
  const BandCase cases[] = {
      {0, 512, 384, 300, 0, 128, 640, 384, 7},     // column 32
      {1, 512, 384, 0, 300, 100, 512, 484, 9},     // row 24
      {2, 512, 384, 300, 0, 188, 700, 384, 8},     // 35 and 19 is 3
      {1, 512, 100, 0, -300, 130, 512, -30, 4},    // row -1 rem 5 is -1
      {0, 100, 384, -300, 0, 190, -90, 384, 1},    // column -4 rem 5 is -4
      {2, 100, 100, -300, -300, 140, -40, -40, 3}, // -2 and -2 is -2
  };
  for (const auto& t : cases) {
    // A length draw above 5 rules out an empty stroke, which would leave P unpainted. The
    // thickening draw stays open because the extra lines use the same colour.
    const uint32_t seed = FindSeed(
        [&] { return Random(300) == t.d && Random(1) == 0 && Random(300 - t.d) > 5; });
    auto c = KnownClock(t.cx, t.cy, t.tipX, t.tipY);
    c->StrokeColouring = t.colouring;
    SetRandomSeed(seed);
    c->Step(dc_);
    // The stroke's pen stays selected: a line of our own shows its colour.
    MoveTo(dc_, 5, 760);
    LineTo(dc_, 20, 760);
    EXPECT_EQ(PixelIndex(5, 760), t.colour) << "colouring " << int(t.colouring) << ", P ("
                                            << t.px << ", " << t.py << ")";
    // A point off the screen has no pixel to read, so there the probe line alone decides.
    if (t.px >= 0 && t.py >= 0) {
      EXPECT_EQ(PixelIndex(t.px, t.py), t.colour) << "colouring " << int(t.colouring);
    }
  }
}

TEST_F(StrokesTest, StrokesRunOutwardInDrawOrder) {
  const uint32_t seed = FindSeed([] {
    const uint16_t d = Random(300);
    if (d > 60 || Random(4) != 3) return false;
    return true;
  });
  auto c = KnownClock(512, 384, 300, 0);
  c->MaxStrokes = 4;
  c->StrokeColouring = 0;
  SetRandomSeed(seed);
  RecordDraws();
  c->Step(dc_);

  // d, count, then for each stroke e, the thickening draw and the next d.
  ASSERT_EQ(draws_.size(), 2u + 4 * 3);
  EXPECT_EQ(draws_[0].n, 300);
  EXPECT_EQ(draws_[1].n, 4);
  int d = draws_[0].result;
  ExpectedScreen want;
  int x = 512, y = 384;
  for (int s = 0; s < 4; ++s) {
    const auto& eDraw = draws_[2 + 3 * s];
    const auto& thickDraw = draws_[3 + 3 * s];
    const auto& nextDraw = draws_[4 + 3 * s];
    // Random(n) stays below n, so d and e never pass 299 and the next bound is at least 1.
    ASSERT_EQ(eDraw.n, 300 - d) << "stroke " << s;
    const int e = d + eDraw.result;
    EXPECT_EQ(thickDraw.n, 10) << "stroke " << s;
    ASSERT_EQ(nextDraw.n, 300 - e) << "stroke " << s;

    const int px = 512 + d, qx = 512 + e;
    const uint8_t colour = uint8_t(px / 20 % 5 + 5);
    // The gap is drawn in index 0 from wherever the last stroke ended. After a thick stroke that
    // is (qx - 1, 385), so this line can overwrite pixels of that stroke and has to be modelled in
    // the same order.
    want.Line(x, y, px, 384, 0);
    want.Line(px, 384, qx, 384, colour);
    x = qx, y = 384;
    if (thickDraw.result > 6) {
      want.Line(qx, 384, px + 1, 383, colour);
      want.Line(px + 1, 383, qx - 1, 385, colour);
      x = qx - 1, y = 385;
    }
    d = e + nextDraw.result;
  }
  EXPECT_TRUE(SameScreen(want, Screen()));
}

TEST_F(StrokesTest, AMinuteAt1024x768) {
  auto c = std::make_unique<StrokesClock>(0, 18, 1024, 768);
  RunClockFrames(*c, *clock_, 6000);
  EXPECT_TRUE(MatchesReference("tests/golden/strokes-clock-1024x768.png", TheDisplay()));
}

}  // namespace
