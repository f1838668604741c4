// Lines set exactly the pixels of the rule, clipped, whatever the coordinates.
#include <cstdlib>

#include "gdi_fixture.h"

namespace {
// Each comparison yields 0 or 1, so the difference is 1, 0 or -1.
int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }

// The rule evaluated pixel by pixel: |d| pixels along the major axis, the end left out.
PixelSet RulePixels(int x0, int y0, int x1, int y1, int width, int height) {
  PixelSet set;
  // The differences are widened first: across the 16-bit range they reach 65535, and the product 2
  // * i * ady below would then overflow 32 bits.
  int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  auto add = [&](int64_t x, int64_t y) {
    // Pixels are dropped only after their position is worked out from the true start, so clipping
    // cannot shift the ones that remain.
    if (x >= 0 && y >= 0 && x < width && y < height) set.insert({int(x), int(y)});
  };
  // The minor offset is i * ady / adx rounded to nearest, halves away from the start. From (0, 0)
  // to (4, 2) the offsets are 0, 1, 1, 2. A line of zero length enters this branch too, but its
  // loop never runs, so nothing is divided by zero.
  if (adx >= ady) {
    for (int64_t i = 0; i < adx; ++i)
      add(x0 + i * Sign(dx), y0 + (2 * i * ady + adx) / (2 * adx) * Sign(dy));
  } else {
    for (int64_t i = 0; i < ady; ++i)
      add(x0 + (2 * i * adx + ady) / (2 * ady) * Sign(dx), y0 + i * Sign(dy));
  }
  return set;
}

struct LineCase {
  int x0, y0, x1, y1;
};

class LineTest : public GdiTest {
 protected:
  // Expects a pen of index 3 to be selected already. The whole 64 by 48 surface is compared, so
  // stray pixels fail as well as missing ones.
  void Check(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      Screen().Fill(Background);
      MoveTo(dc_, c.x0, c.y0);
      LineTo(dc_, c.x1, c.y1);
      EXPECT_TRUE(ScreenShows(RulePixels(c.x0, c.y0, c.x1, c.y1, 64, 48), 3))
          << "line (" << c.x0 << ", " << c.y0 << ") to (" << c.x1 << ", " << c.y1 << ")";
    }
  }
};
}  // namespace

TEST_F(LineTest, EveryOctantAxisAndDiagonalFromTheCentre) {
  UsePen(3);
  std::vector<LineCase> cases;
  // The end points surround the start (32, 24), including steps of one and two pixels. The last
  // equals the start, so it must set nothing.
  const int ends[][2] = {{50, 30}, {40, 44}, {25, 45}, {10, 30}, {5, 20}, {20, 3},
                         {35, 1},  {60, 10}, {55, 24}, {32, 47}, {0, 24}, {32, 0},
                         {44, 36}, {20, 36}, {20, 12}, {44, 12}, {33, 25}, {31, 23},
                         {34, 24}, {32, 26}, {32, 24}};
  for (auto& e : ends) cases.push_back({32, 24, e[0], e[1]});
  Check(cases);
}

TEST_F(LineTest, EndPointLeftOutAndZeroLengthSetsNothing) {
  UsePen(3);
  MoveTo(dc_, 5, 5);
  LineTo(dc_, 8, 5);
  EXPECT_TRUE(ScreenShows({{5, 5}, {6, 5}, {7, 5}}, 3));
  Screen().Fill(Background);
  LineTo(dc_, 8, 5);  // from the end of the last line to itself
  EXPECT_TRUE(ScreenShows({}, 3));
  MoveTo(dc_, 2, 2);
  LineTo(dc_, 3, 3);
  EXPECT_TRUE(ScreenShows({{2, 2}}, 3));
}

TEST_F(LineTest, LineToMovesTheCurrentPosition) {
  UsePen(3);
  MoveTo(dc_, 1, 2);
  LineTo(dc_, 10, 7);
  // MoveTo hands back the position LineTo left, with x in the low word and y in the high word.
  EXPECT_EQ(MoveTo(dc_, 0, 0), MAKELONG(10, 7));
  // A null pen draws nothing but still moves.
  UseStock(NULL_PEN);
  Screen().Fill(Background);
  MoveTo(dc_, 1, 1);
  LineTo(dc_, 20, 9);
  EXPECT_TRUE(ScreenShows({}, 3));
  EXPECT_EQ(MoveTo(dc_, 0, 0), MAKELONG(20, 9));
}

TEST_F(LineTest, LinesRunningOffEveryEdge) {
  UsePen(3);
  // Some lines cross the surface, some miss it, and two only touch it: (63, 47) to (64, 48) and
  // (0, 0) to (-1, -1) each set just their starting corner.
  Check({{32, 24, -10, 20},   {32, 24, 80, 30},    {32, 24, 30, -9},   {32, 24, 35, 70},
         {-20, -20, 90, 70},  {90, -5, -30, 60},   {-5, 47, 70, 47},   {63, -10, 63, 60},
         {-100, 3, 200, 40},  {10, -300, 50, 400}, {-30, -30, -1, 50}, {70, 0, 100, 40},
         {-40, 10, 10, -40},  {100, 60, 60, 40},   {63, 47, 64, 48},   {0, 0, -1, -1}});
}

TEST_F(LineTest, ExtremeSixteenBitCoordinatesSetExactlyTheOnSurfacePixels) {
  UsePen(3);
  // These lines run up to 65535 steps, of which few are visible, so a rounding error at the point
  // of entry would show. From (5, -32768) to (6, 32767) the step to x = 6 comes at i = 32768,
  // which is y = 0, so every visible pixel is in column 6.
  Check({{-32768, -32768, 32767, 32767},
         {-32768, 32767, 32767, -32768},
         {32767, 32767, -32768, -32768},
         {-32768, 20, 32767, 21},
         {32767, 10, -32768, 30},
         {30000, -32768, -30000, 32767},
         {5, -32768, 6, 32767},
         {-32768, -32000, 32767, 31000},
         {20, 20, -32768, 32767},
         {-32768, -32768, -32767, 32767}});
}

TEST_F(LineTest, CoordinatesAreSixteenBitAtTheCall) {
  UsePen(3);
  MoveTo(dc_, 65536 + 2, 65536 + 4);  // the same as (2, 4)
  // 2 - 65536 keeps only its low 16 bits, which are 2, so the line is vertical from (2, 4) to (2,
  // 9).
  LineTo(dc_, 2 - 65536, 9);
  EXPECT_TRUE(ScreenShows(RulePixels(2, 4, 2, 9, 64, 48), 3));
}
