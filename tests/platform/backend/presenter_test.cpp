// Presentation of only what changed: the screen a window system would hold,
// fed only the rectangles pushed, equals the surface through one recent table.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi.h"
#include "support/presented_screen.h"
#include "support/test_palette.h"

namespace {

constexpr double Frame = 1.0 / 60;

// A display of a size that is no multiple of the tile, with a 50-entry
// animating palette realised into it.
class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(333, 181); }
  void TearDown() override {
    if (dc_) {
      SelectObject(dc_, GetStockObject(BLACK_PEN));
      SelectObject(dc_, GetStockObject(WHITE_BRUSH));
      ReleaseDC(nullptr, dc_);
    }
    if (palette_) DeleteObject(palette_);
    dc_ = nullptr;
    palette_ = nullptr;
  }
  void Start(int width, int height) {
    TearDown();
    InitDisplay(width, height, 24);
    palette_ = MakeTestPalette();
    dc_ = GetDC(nullptr);
    SelectPalette(dc_, palette_, FALSE);
    RealizePalette(dc_);
  }
  void Animate(int index, BYTE r, BYTE g, BYTE b) {
    const PALETTEENTRY e{r, g, b, PC_RESERVED};
    AnimatePalette(palette_, UINT(index), 1, &e);
  }
  void UsePen(COLORREF colour) { Replace(SelectObject(dc_, CreatePen(PS_SOLID, 1, colour))); }
  void UseBrush(COLORREF colour) { Replace(SelectObject(dc_, CreateSolidBrush(colour))); }
  static void Replace(HGDIOBJ old) {
    if (old && !old->stock) DeleteObject(old);
  }

  HDC dc_ = nullptr;
  HPALETTE palette_ = nullptr;
};

using Rects = std::vector<PushRect>;

// At scale 2 the screen is the display magnified, pushed as whole blocks.
TEST_F(PresenterTest, RandomDrawingAndAnimationAlwaysShowTheSurfaceThroughOneRecentTable) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Start(333, 181);
    PresentedScreen screen(Frame, scale);
    std::mt19937 random(20261222);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Coordinates reach past the edges, so clipping is part of it.
    auto x = [&] { return pick(-40, 373); };
    auto y = [&] { return pick(-40, 221); };
    auto colour = [&]() -> COLORREF {
      // Now and then a plain RGB colour, which takes a table entry above the palette.
      return pick(0, 9) == 0 ? RGB(BYTE(pick(0, 255)), BYTE(pick(0, 255)), 7)
                             : PALETTEINDEX(WORD(pick(0, 49)));
    };
    const char* const words[] = {"Tempora", "12:00", "a", "WWWW"};
    HFONT font = CreateFont(17, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc_, font);
    double now = 0;
    int64_t colourUpdates = 0;
    for (int frame = 0; frame < 3000; ++frame) {
      for (int op = pick(0, 4); op > 0; --op) {
        switch (pick(0, 8)) {
          case 0: SetPixel(dc_, x(), y(), colour()); break;
          case 1:
            UsePen(colour());
            MoveTo(dc_, x(), y());
            LineTo(dc_, x(), y());
            break;
          case 2:
            UsePen(colour());
            UseBrush(colour());
            Rectangle(dc_, x(), y(), x(), y());
            break;
          case 3:
            UsePen(colour());
            SelectObject(dc_, GetStockObject(pick(0, 1) ? NULL_BRUSH : BLACK_BRUSH));
            Ellipse(dc_, x(), y(), x(), y());
            break;
          case 4:
            UsePen(colour());
            Arc(dc_, x(), y(), x(), y(), x(), y(), x(), y());
            break;
          case 5: {
            const RECT r{int16_t(x()), int16_t(y()), int16_t(x()), int16_t(y())};
            HBRUSH brush = CreateSolidBrush(colour());
            FillRect(dc_, &r, brush);
            DeleteObject(brush);
            break;
          }
          case 6: {
            const char* word = words[pick(0, 3)];
            SetTextColor(dc_, colour());
            SetBkColor(dc_, colour());
            SetBkMode(dc_, pick(0, 1) ? OPAQUE : TRANSPARENT);
            TextOut(dc_, x(), y(), word, int(std::string(word).size()));
            break;
          }
          case 7: Animate(pick(0, 49), BYTE(pick(0, 255)), BYTE(pick(0, 255)), BYTE(pick(0, 255))); break;
          case 8: RealizePalette(dc_); break;
        }
      }
      // Presentations mostly at the refresh, sometimes late, now and then twice at once.
      now += pick(0, 20) == 0 ? 0.0 : Frame * pick(1, 3);
      screen.Present(now);
      ASSERT_TRUE(screen.ShowsSurface()) << "after frame " << frame;
    }
    colourUpdates = screen.Presentation().Totals().colourUpdates;
    // Colour changes are taken at the lag's pace, never one by one.
    EXPECT_GT(colourUpdates, 100);
    EXPECT_LT(colourUpdates, screen.Presentation().Totals().presentations / 2);
    // Waiting out the lag brings the table up to date.
    screen.Present(now + Presenter::ColourLag);
    EXPECT_TRUE(screen.ShowsSurface());
    EXPECT_EQ(screen.Presentation().Shown(), MakePixelLookup(TheDisplay().table, XrgbPixel));
    SelectObject(dc_, GetStockObject(ANSI_VAR_FONT));
    DeleteObject(font);
  }
}

TEST_F(PresenterTest, OnlyTheTilesDrawnOnArePushedAndNothingWhenNothingChanged) {
  PresentedScreen screen;
  // The first presentation shows everything.
  EXPECT_EQ(screen.Present(0), (Rects{{0, 0, 333, 181}}));
  EXPECT_EQ(screen.Present(Frame), Rects{});
  // A pixel: that pixel alone.
  SetPixel(dc_, 70, 20, PALETTEINDEX(7));
  EXPECT_EQ(screen.Present(2 * Frame), (Rects{{70, 20, 1, 1}}));
  // The same pixel again changes nothing.
  SetPixel(dc_, 70, 20, PALETTEINDEX(7));
  EXPECT_EQ(screen.Present(3 * Frame), Rects{});
  // The last pixel of the surface, in a tile the surface cuts.
  SetPixel(dc_, 332, 180, PALETTEINDEX(7));
  EXPECT_EQ(screen.Present(4 * Frame), (Rects{{332, 180, 1, 1}}));
  // A line from (10, 5) to (10, 40) covers rows 5..39 of column 10, in three
  // rows of 64 x 16 tiles: one rectangle down through them. A pixel at (100, 40)
  // beside it in the third row stays apart: joining them would push 91 x 9
  // pixels for 9.
  UsePen(PALETTEINDEX(9));
  MoveTo(dc_, 10, 5);
  LineTo(dc_, 10, 40);
  SetPixel(dc_, 100, 40, PALETTEINDEX(9));
  EXPECT_EQ(screen.Present(5 * Frame), (Rects{{10, 5, 1, 35}, {100, 40, 1, 1}}));
  // A filled row across two tiles: one rectangle.
  const RECT r{0, 100, 128, 101};
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(4));
  FillRect(dc_, &r, brush);
  DeleteObject(brush);
  EXPECT_EQ(screen.Present(6 * Frame), (Rects{{0, 100, 128, 1}}));
  EXPECT_TRUE(screen.ShowsSurface());
}

TEST_F(PresenterTest, AColourChangeReconvertsOnlyTheTilesShowingItAfterTheLag) {
  PresentedScreen screen;
  screen.Present(0);
  // Entry 7 in the tile at column 2, row 3; entry 8 nowhere.
  SetPixel(dc_, 130, 50, PALETTEINDEX(7));
  EXPECT_EQ(screen.Present(Frame), (Rects{{130, 50, 1, 1}}));
  const uint32_t before = screen.Pixels()[50 * 333 + 130];
  EXPECT_EQ(before, XrgbPixel({35, 220, 21}));  // entry 7: (7 x 5, 255 - 7 x 5, 7 x 3)

  Animate(7, 200, 0, 0);
  Animate(8, 0, 200, 0);
  // The last table was taken at 0: the change waits until a presentation at
  // 1/15 s less half a refresh, the fourth frame (4/60 s) here.
  EXPECT_EQ(screen.Present(2 * Frame), Rects{});
  EXPECT_TRUE(screen.Presentation().ColourWaiting());
  // Drawing meanwhile is shown at once, in the colours of the table shown.
  SetPixel(dc_, 5, 5, PALETTEINDEX(7));
  EXPECT_EQ(screen.Present(3 * Frame), (Rects{{5, 5, 1, 1}}));
  EXPECT_EQ(screen.Pixels()[5 * 333 + 5], before);
  EXPECT_TRUE(screen.ShowsSurface());
  // Then both tiles showing entry 7 change all over; entry 8, shown nowhere,
  // pushes nothing.
  EXPECT_EQ(screen.Present(4 * Frame), (Rects{{0, 0, 64, 16}, {128, 48, 64, 16}}));
  EXPECT_FALSE(screen.Presentation().ColourWaiting());
  EXPECT_EQ(screen.Pixels()[50 * 333 + 130], XrgbPixel({200, 0, 0}));
  EXPECT_TRUE(screen.ShowsSurface());

  // An overwritten entry stays in the tile's set until the whole tile is
  // converted again: one conversion too many, then its animation leaves the tile alone.
  SetPixel(dc_, 5, 5, PALETTEINDEX(0));
  EXPECT_EQ(screen.Present(5 * Frame), (Rects{{5, 5, 1, 1}}));
  Animate(7, 1, 2, 3);
  EXPECT_EQ(screen.Present(9 * Frame), (Rects{{0, 0, 64, 16}, {128, 48, 64, 16}}));
  Animate(7, 4, 5, 6);
  EXPECT_EQ(screen.Present(14 * Frame), (Rects{{128, 48, 64, 16}}));
  EXPECT_TRUE(screen.ShowsSurface());
}

TEST_F(PresenterTest, AGivenOutRgbEntryIsAColourChangeToo) {
  PresentedScreen screen;
  screen.Present(0);
  // The first plain colour takes entry 50, black until now, where the surface is 0.
  SetPixel(dc_, 200, 100, RGB(176, 176, 208));
  EXPECT_EQ(TheDisplay().screen.At(200, 100), 50);
  screen.Present(Frame);
  EXPECT_TRUE(screen.ShowsSurface());
  screen.Present(Presenter::ColourLag + Frame);
  EXPECT_EQ(screen.Pixels()[100 * 333 + 200], XrgbPixel({176, 176, 208}));
  EXPECT_TRUE(screen.ShowsSurface());
}

TEST_F(PresenterTest, ANewTargetOrAnInvalidationShowsEverythingThroughTheCurrentTable) {
  PresentedScreen screen;
  screen.Present(0);
  Animate(3, 9, 9, 9);
  screen.Present(Frame);
  EXPECT_TRUE(screen.Presentation().ColourWaiting());
  // Expose: all of it, the waiting colour included.
  screen.Presentation().Invalidate();
  EXPECT_EQ(screen.Present(2 * Frame), (Rects{{0, 0, 333, 181}}));
  EXPECT_TRUE(screen.Presentation().WasFull());
  EXPECT_FALSE(screen.Presentation().ColourWaiting());
  EXPECT_EQ(screen.Presentation().Shown(), MakePixelLookup(TheDisplay().table, XrgbPixel));
  EXPECT_EQ(screen.Present(3 * Frame), Rects{});

  // A new surface of another size: its buffer is another, so everything again.
  Start(100, 70);
  EXPECT_EQ(screen.Present(4 * Frame), (Rects{{0, 0, 100, 70}}));
  EXPECT_TRUE(screen.ShowsSurface());

  // A target smaller than the surface: only the part both cover.
  Presenter presenter;
  std::vector<uint32_t> small(50 * 30, 0);
  const PixelLookup lookup = MakePixelLookup(TheDisplay().table, XrgbPixel);
  const PixelBuffer target{reinterpret_cast<uint8_t*>(small.data()), 50, 30, 4 * 50, 4};
  EXPECT_EQ(presenter.Present(TheDisplay().screen, lookup, target, 0), (Rects{{0, 0, 50, 30}}));
  SetPixel(dc_, 70, 20, PALETTEINDEX(5));  // in a tile outside the target: nothing to push
  EXPECT_EQ(presenter.Present(TheDisplay().screen, lookup, target, Frame), Rects{});
  SetPixel(dc_, 20, 20, PALETTEINDEX(5));
  EXPECT_EQ(presenter.Present(TheDisplay().screen, lookup, target, 2 * Frame),
            (Rects{{20, 20, 1, 1}}));
  EXPECT_EQ(small[20 * 50 + 20], lookup[5]);
}

TEST(HeadlessPresentation, KeepsTheImageThroughTheSameAccounting) {
  HeadlessBackend backend;
  BackendOptions options;
  options.width = 200;
  options.height = 100;
  std::string error;
  ASSERT_TRUE(backend.Open(options, error)) << error;
  backend.KeepImage(true);
  auto frame = [&] {
    backend.BeginFrame();
    backend.Present(TheDisplay());
    backend.EndFrame();
  };
  backend.Show();
  frame();
  EXPECT_EQ(backend.Pushed(), (Rects{{0, 0, 200, 100}}));
  TheDisplay().screen.Set(150, 90, 1);
  frame();
  EXPECT_EQ(backend.Pushed(), (Rects{{150, 90, 1, 1}}));
  frame();
  EXPECT_EQ(backend.Pushed(), Rects{});
  backend.Expose();
  frame();
  EXPECT_EQ(backend.Pushed(), (Rects{{0, 0, 200, 100}}));
  EXPECT_EQ(backend.Image()[90 * 200 + 150], XrgbPixel(TheDisplay().table[1]));
  EXPECT_EQ(backend.ThePresenter().Totals().full, 2);
}

}  // namespace
