// Rectangle, Ellipse and Arc: within their boxes, outline in the pen, inside in the brush.
#include <algorithm>
#include <deque>

#include "gdi_fixture.h"

namespace {
// The two differ from each other and from Background, so each pixel's index tells whether the pen,
// the brush or nothing drew it.
constexpr uint8_t PenIndex = 3, BrushIndex = 4;

struct BoxCase {
  int left, top, right, bottom;
};

class ShapeTest : public GdiTest {
 protected:
  void SetUp() override {
    // The base class must run first: it creates the context into which the pen and brush are
    // selected.
    GdiTest::SetUp();
    UsePen(PenIndex);
    UseBrush(BrushIndex);
  }
  // The pixels of one ellipse drawn alone on a clean screen.
  PixelSet EllipsePixels(const BoxCase& b, uint8_t index) {
    // The screen is cleared before drawing but not afterwards, so a caller can ask WithIndex for
    // the other colour of the same ellipse.
    Screen().Fill(Background);
    Ellipse(dc_, b.left, b.top, b.right, b.bottom);
    return WithIndex(index);
  }
};

std::string Describe(const BoxCase& b) {
  return "box (" + std::to_string(b.left) + ", " + std::to_string(b.top) + ", " +
         std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
}

// True when no path of 4-neighbours through non-outline pixels joins inside and outside.
bool OutlineCloses(const Surface& s, uint8_t outline, uint8_t inside) {
  std::vector<bool> seen(size_t(s.Width()) * s.Height());
  // A flood fill from the corner (0, 0), which must therefore lie outside the shape under test.
  std::deque<std::pair<int, int>> queue{{0, 0}};
  seen[0] = true;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    if (s.At(x, y) == inside) return false;
    // Only straight steps are taken, so outline pixels that touch diagonally still count as
    // closed.
    const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& d : step) {
      int nx = x + d[0], ny = y + d[1];
      if (!s.Contains(nx, ny) || seen[size_t(ny) * s.Width() + nx] || s.At(nx, ny) == outline)
        continue;
      // Pixels are marked when queued, not when visited, so none enters the queue twice.
      seen[size_t(ny) * s.Width() + nx] = true;
      queue.push_back({nx, ny});
    }
  }
  return true;
}
}  // namespace

TEST_F(ShapeTest, RectangleOutlinesInThePenAndFillsWithTheBrush) {
  // The second box is the first with its corners swapped and must look the same. The last two, one
  // pixel and a row of three, are all outline and have no inside.
  for (BoxCase b : std::vector<BoxCase>{{2, 3, 10, 8}, {10, 8, 2, 3}, {5, 5, 6, 6}, {5, 5, 8, 6}}) {
    Screen().Fill(Background);
    Rectangle(dc_, b.left, b.top, b.right, b.bottom);
    // Right and bottom are exclusive, so (2, 3, 10, 8) covers columns 2 to 9 and rows 3 to 7.
    int l = std::min(b.left, b.right), r = std::max(b.left, b.right) - 1;
    int t = std::min(b.top, b.bottom), bo = std::max(b.top, b.bottom) - 1;
    PixelSet outline, inside;
    for (int y = t; y <= bo; ++y)
      for (int x = l; x <= r; ++x)
        (x == l || x == r || y == t || y == bo ? outline : inside).insert({x, y});
    EXPECT_EQ(WithIndex(PenIndex), outline) << Describe(b) << ": "
                                            << FirstDifference(outline, WithIndex(PenIndex));
    EXPECT_EQ(WithIndex(BrushIndex), inside) << Describe(b) << ": "
                                             << FirstDifference(inside, WithIndex(BrushIndex));
  }
  // An empty box draws nothing.
  Screen().Fill(Background);
  Rectangle(dc_, 5, 5, 5, 20);
  EXPECT_TRUE(ScreenShows({}, PenIndex));
}

TEST_F(ShapeTest, RectangleWithStockBlackBrushAndNullBrush) {
  UseStock(BLACK_BRUSH);
  Rectangle(dc_, 0, 0, 64, 48);
  EXPECT_EQ(GetPixel(dc_, 30, 30), RGB(0, 0, 0));
  EXPECT_EQ(Screen().At(0, 0), PenIndex);
  Screen().Fill(Background);
  UseStock(NULL_BRUSH);
  Rectangle(dc_, 1, 1, 11, 11);
  EXPECT_EQ(Screen().At(5, 5), Background);
  // The box is 10 by 10 pixels, and its outline has 4 * 10 - 4 = 36.
  EXPECT_EQ(WithIndex(PenIndex).size(), 36u);
  // Off the surface and wild coordinates clip without harm.
  Rectangle(dc_, -32768, -32768, 32767, 32767);
  EXPECT_EQ(Screen().At(5, 5), Background);
}

TEST_F(ShapeTest, EllipseStaysInItsBoxIsSymmetricClosedAndTouchesEverySide) {
  // Odd and even sizes, flat, tall and one-pixel-wide boxes, and one with left and right swapped.
  // None contains (0, 0), where OutlineCloses starts.
  std::vector<BoxCase> cases = {{10, 10, 11, 11}, {10, 10, 12, 12}, {10, 10, 13, 13},
                                {10, 10, 14, 14}, {5, 5, 26, 26},   {5, 5, 25, 25},
                                {2, 4, 60, 20},   {2, 4, 61, 21},   {20, 1, 28, 47},
                                {20, 1, 29, 46},  {3, 20, 40, 23},  {8, 8, 9, 30},
                                {40, 10, 30, 2},  {12, 3, 53, 44}};
  for (const BoxCase& c : cases) {
    Screen().Fill(Background);
    Ellipse(dc_, c.left, c.top, c.right, c.bottom);
    int l = std::min(c.left, c.right), r = std::max(c.left, c.right) - 1;
    int t = std::min(c.top, c.bottom), b = std::max(c.top, c.bottom) - 1;
    // The starting values lie beyond the 64 by 48 surface, so an ellipse that draws nothing fails
    // the side checks below.
    int minX = 99, maxX = -1, minY = 99, maxY = -1;
    for (auto [x, y] : Drawn()) {
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      uint8_t here = Screen().At(x, y);
      ASSERT_TRUE(x >= l && x <= r && y >= t && y <= b)
          << Describe(c) << ": pixel (" << x << ", " << y << ") outside the box";
      // The mirror of column x is l + r - x: in a box covering 10 to 12, column 10 pairs with 12
      // and 11 with itself. Comparing indices checks outline and fill together.
      ASSERT_EQ(Screen().At(l + r - x, y), here) << Describe(c) << ": not mirrored at (" << x
                                                 << ", " << y << ")";
      ASSERT_EQ(Screen().At(x, t + b - y), here) << Describe(c) << ": not mirrored at (" << x
                                                 << ", " << y << ")";
    }
    EXPECT_EQ(minX, l) << Describe(c);
    EXPECT_EQ(maxX, r) << Describe(c);
    EXPECT_EQ(minY, t) << Describe(c);
    EXPECT_EQ(maxY, b) << Describe(c);
    EXPECT_TRUE(OutlineCloses(Screen(), PenIndex, BrushIndex)) << Describe(c);
  }
}

TEST_F(ShapeTest, EllipseWithTheNullBrushLeavesTheInside) {
  BoxCase box{5, 5, 40, 30};
  PixelSet filledOutline = EllipsePixels(box, PenIndex);
  // Must be read before the next EllipsePixels call, which clears the screen.
  PixelSet inside = WithIndex(BrushIndex);
  ASSERT_FALSE(inside.empty());
  UseStock(NULL_BRUSH);
  PixelSet hollowOutline = EllipsePixels(box, PenIndex);
  EXPECT_EQ(hollowOutline, filledOutline) << FirstDifference(filledOutline, hollowOutline);
  EXPECT_TRUE(WithIndex(BrushIndex).empty());
  for (auto p : inside) ASSERT_EQ(Screen().At(p.first, p.second), Background);
  // A null pen leaves the outline and paints only the inside.
  UseBrush(BrushIndex);
  // With no pen the outline pixels stay background, and the fill must not spread into them: it has
  // to equal the inside found with a pen.
  UseStock(NULL_PEN);
  Screen().Fill(Background);
  Ellipse(dc_, box.left, box.top, box.right, box.bottom);
  EXPECT_EQ(WithIndex(BrushIndex), inside);
  EXPECT_TRUE(WithIndex(PenIndex).empty());
}

// The clock face: three ellipses a ring, each ring one pixel inside the last and
// each filled black, leave a solid band of outlines.
TEST_F(ShapeTest, NestedFaceRingsLeaveASolidBand) {
  const int cx = 32, cy = 24, radius = 20;
  // box(0, -1) is the widest, (11, 4, 54, 44), and box(7, 1) the innermost, (20, 11, 45, 37).
  auto box = [&](int i, int j) {
    return BoxCase{cx - radius + i + j, cy - radius + i, cx + radius - i - j + 1, cy + radius - i};
  };
  PixelSet outer = EllipsePixels(box(0, -1), PenIndex), hole;
  // Outline and fill together give every pixel the widest ellipse covers, which is the area the
  // rings may touch.
  for (auto p : WithIndex(BrushIndex)) outer.insert(p);
  EllipsePixels(box(7, 1), PenIndex);
  // The inside of the innermost ellipse is all that may keep the brush colour once the rings are
  // drawn.
  hole = WithIndex(BrushIndex);

  Screen().Fill(Background);
  for (int i = 0; i < 8; ++i) {
    UsePen(i < 3 ? 1 : 2);
    for (int j = -1; j <= 1; ++j) {
      BoxCase b = box(i, j);
      Ellipse(dc_, b.left, b.top, b.right, b.bottom);
    }
  }
  for (auto [x, y] : outer) {
    // Here 0 is not an index to find on the screen but marks a band pixel, which may have either
    // ring colour.
    uint8_t want = hole.count({x, y}) ? BrushIndex : 0;
    uint8_t got = Screen().At(x, y);
    if (want == BrushIndex)
      ASSERT_EQ(got, BrushIndex) << "pixel (" << x << ", " << y << ") inside the band";
    else
      ASSERT_TRUE(got == 1 || got == 2) << "pixel (" << x << ", " << y << "): got " << int(got);
  }
  // Every pixel of the outer area has been checked, so an equal count means that nothing was drawn
  // beyond it.
  EXPECT_EQ(Drawn().size(), outer.size());
}

TEST_F(ShapeTest, ArcDrawsOnlyTheCounterClockwisePart) {
  UseStock(NULL_BRUSH);
  BoxCase box{10, 10, 30, 30};  // centre (20, 20); no pixel centre lies on the axes
  PixelSet outline = EllipsePixels(box, PenIndex);
  PixelSet topRight, rest;
  // The box covers pixels 10 to 29, so its centre falls between 19 and 20. Columns from 20 are
  // right of it and rows up to 19 above it.
  for (auto [x, y] : outline) (x >= 20 && y <= 19 ? topRight : rest).insert({x, y});
  ASSERT_FALSE(topRight.empty());
  ASSERT_FALSE(rest.empty());

  struct ArcCase {
    int xs, ys, xe, ye;
    const PixelSet* expected;
    const char* name;
  };
  // The two points only give directions from the centre, so (21, 20) and (20, 19) select the same
  // quarter as points on the box. Equal points give the whole ellipse.
  for (const ArcCase& a : std::vector<ArcCase>{
           {40, 20, 20, 0, &topRight, "3 o'clock to 12"},
           {20, 0, 40, 20, &rest, "12 o'clock to 3"},
           {21, 20, 20, 19, &topRight, "rays from points near the centre"},
           {0, 5, 0, 5, &outline, "start and end on one ray"}}) {
    Screen().Fill(Background);
    Arc(dc_, box.left, box.top, box.right, box.bottom, a.xs, a.ys, a.xe, a.ye);
    PixelSet got = Drawn();
    EXPECT_EQ(got, *a.expected) << a.name << ": " << FirstDifference(*a.expected, got);
    EXPECT_TRUE(WithIndex(PenIndex) == got) << a.name;
  }
}

TEST_F(ShapeTest, WildBoxesClipWithoutHarm) {
  // The last box has both pairs of corners swapped and spans the whole 16-bit range, so its
  // outline falls off the surface.
  for (BoxCase b : std::vector<BoxCase>{{-32768, -32768, 32767, 32767},
                                        {-32768, 10, 32767, 11},
                                        {30, -32768, 33, 32767},
                                        {32767, 32767, -32768, -32768}}) {
    Screen().Fill(Background);
    Ellipse(dc_, b.left, b.top, b.right, b.bottom);
    Arc(dc_, b.left, b.top, b.right, b.bottom, 0, 0, 10, 10);
    Rectangle(dc_, b.left, b.top, b.right, b.bottom);
  }
  // The last box covers the surface: its brush fills everything.
  EXPECT_EQ(WithIndex(BrushIndex).size(), 64u * 48u);
}
