/*
 * Checks that each pen selection replaces the last pen, that the box behind shadowed text has its
 * exact size, and that later text can rely on the colour and background mode left behind. The
 * tests draw through dc_ and read the pixels back from the display. The fonts exist for the length
 * of one test.
 */
#include "drawing/pens_fonts_text.h"

#include <gtest/gtest.h>

#include "platform/gdi/object.h"
#include "support/saver_fixture.h"

namespace {

class PensTextTest : public SaverFixture {
 protected:
  void SetUp() override {
    SaverFixture::SetUp();
    CreateFonts();
  }
  void TearDown() override {
    ReleaseContext();  // the context lets go of the fonts first
    DeleteFonts();
    SaverFixture::TearDown();
  }
};

TEST_F(PensTextTest, EverySelectionMakesANewPenAndDeletesTheLast) {
  SelectPen(dc_, 5);
  HPEN stock = Pens.SavedPen;
  EXPECT_EQ(stock, GetStockObject(BLACK_PEN)) << "a fresh context holds the stock pen";
  // Counted after the first selection, so the second must add one to the objects created and leave
  // the number alive as it was.
  const size_t made = ObjectsCreated(), live = LiveObjectCount();
  SelectPen(dc_, 5);
  EXPECT_EQ(ObjectsCreated(), made + 1) << "a new pen, though the index is the same";
  EXPECT_EQ(LiveObjectCount(), live) << "and the old one deleted";
  EXPECT_EQ(Pens.SavedPen, stock);
  // The cached pen draws in its palette index.
  MoveTo(dc_, 0, 0);
  // LineTo leaves out its end point, so (3, 0) is the last pixel drawn.
  LineTo(dc_, 4, 0);
  EXPECT_EQ(PixelIndex(3, 0), 5);
}

TEST_F(PensTextTest, BlankingBoxCoversTextShadowAndMore) {
  SelectSaverPalette(dc_);
  // Index 9 marks the pixels that the box must not touch.
  TheDisplay().screen.Fill(9);
  SelectObject(dc_, Pens.SmallFont);
  const DWORD extent = GetTextExtent(dc_, "Wednesday", 9);
  const int w = LOWORD(extent), h = HIWORD(extent);
  ASSERT_GT(w, 0);
  DrawShadowText(dc_, 10, 20, "Wednesday", false);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      // The box is 20 wider and 3 taller than the text: with a height of 16 it covers rows 20 to
      // 38. With false no text appears, so the whole box must be black.
      const bool inside = x >= 10 && x < 10 + w + 20 && y >= 20 && y < 20 + h + 3;
      // Black as the display shows it: the pen is entry 0, the stock brush plain black.
      if (inside)
        ASSERT_EQ(GetPixel(dc_, x, y), RGB(0, 0, 0)) << "pixel (" << x << ", " << y << ")";
      else
        ASSERT_EQ(PixelIndex(x, y), 9) << "pixel (" << x << ", " << y << ")";
    }
  EXPECT_EQ(HIWORD(extent), 16) << "the cell height of the small font";
  RestorePalette(dc_);
}

TEST_F(PensTextTest, ShadowedTextLeavesTextColourAndTransparency) {
  SelectSaverPalette(dc_);
  TheDisplay().screen.Fill(0);
  SelectObject(dc_, Pens.SmallFont);
  DrawShadowText(dc_, 10, 10, "Monday", true);
  int text = 0, shadow = 0, other = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      const uint8_t p = PixelIndex(x, y);
      text += p == Palette.TextColour;
      shadow += p == Palette.ShadowColour;
      other += p != 0 && p != Palette.TextColour && p != Palette.ShadowColour;
    }
  EXPECT_GT(text, 50);
  EXPECT_GT(shadow, 10);
  EXPECT_EQ(other, 0);
  // A later TextOut draws in TextColour on a transparent background.
  TheDisplay().screen.Fill(9);
  TextOut(dc_, 0, 0, "I", 1);
  int nine = 0, lit = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      nine += PixelIndex(x, y) == 9;
      lit += PixelIndex(x, y) == Palette.TextColour;
    }
  EXPECT_GT(lit, 0);
  // All 20 x 20 pixels are either untouched or in the text colour. An opaque background would
  // paint over the nines around the letter and lower the sum.
  EXPECT_EQ(nine + lit, 400);
  RestorePalette(dc_);
}

}  // namespace
