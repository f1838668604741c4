// Text: one-colour glyphs inside exactly the cell that GetTextExtent measures.
#include <algorithm>

#include "gdi_fixture.h"
#include "platform/gdi/object.h"

namespace {
class TextTest : public GdiTest {
 protected:
  void SetUp() override {
    // Start is called in place of the base SetUp, which would make a 64 by 48 display, too small
    // for the strings drawn here.
    Start(200, 60);
    font_ = CreateFont(16, 16, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc_, font_);
    SetTextColor(dc_, PALETTEINDEX(1));
    SetBkColor(dc_, PALETTEINDEX(2));
  }
  void TearDown() override {
    // The context must be released first, since a font still selected cannot be deleted.
    GdiTest::TearDown();
    DeleteObject(font_);
  }
  // The bounds of what is drawn: left, top, right, bottom (exclusive).
  std::array<int, 4> Bounds() {
    // These values give way to the first pixel found. If nothing is drawn they stay as they are
    // and match no expected cell.
    std::array<int, 4> b{9999, 9999, -1, -1};
    for (auto [x, y] : Drawn()) {
      b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
      b[2] = std::max(b[2], x + 1), b[3] = std::max(b[3], y + 1);
    }
    return b;
  }
  HFONT font_ = nullptr;
};
}  // namespace

TEST_F(TextTest, ArialIsLiberationSans) {
  // The face name is mapped to a font file when the font is created, and resolvedFile shows which
  // one was chosen.
  EXPECT_NE(AsFont(font_)->resolvedFile.find("LiberationSans-Regular"), std::string::npos)
      << AsFont(font_)->resolvedFile;
  HFONT bold = CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  EXPECT_NE(AsFont(bold)->resolvedFile.find("LiberationSans-Bold"), std::string::npos)
      << AsFont(bold)->resolvedFile;
  DeleteObject(bold);
}

TEST_F(TextTest, TransparentTextSetsOnlyTheTextColour) {
  SetBkMode(dc_, TRANSPARENT);
  TextOut(dc_, 3, 4, "Tempora", 7);
  PixelSet drawn = Drawn();
  // Without this check the loop below would pass on an empty drawing.
  ASSERT_GT(drawn.size(), 50u);
  for (auto [x, y] : drawn)
    ASSERT_EQ(Screen().At(x, y), 1) << "pixel (" << x << ", " << y << ") is not the text colour";
}

TEST_F(TextTest, ExtentIsTheCellThatOpaqueTextCovers) {
  DWORD extent = GetTextExtent(dc_, "Tempora", 7);
  // The width is in the low word and the height in the high word.
  int w = LOWORD(extent), h = HIWORD(extent);
  EXPECT_EQ(h, 16);
  EXPECT_GT(w, 7 * 10);  // stretched to an average of 16 pixels a character
  // The background mode is still the default, OPAQUE, so the whole cell is painted and not just
  // the glyphs.
  TextOut(dc_, 3, 4, "Tempora", 7);
  EXPECT_EQ(Bounds(), (std::array<int, 4>{3, 4, 3 + w, 4 + h}));
  // Bounds alone would accept holes. The count shows that every pixel of the cell was set.
  EXPECT_EQ(Drawn().size(), size_t(w) * h);  // the whole cell, nothing else
  EXPECT_EQ(WithIndex(1).size() + WithIndex(2).size(), size_t(w) * h);
  EXPECT_FALSE(WithIndex(1).empty());
  // Width is additive over characters.
  EXPECT_EQ(w, LOWORD(GetTextExtent(dc_, "Temp", 4)) + LOWORD(GetTextExtent(dc_, "ora", 3)));
  EXPECT_EQ(LOWORD(GetTextExtent(dc_, "", 0)), 0);
}

TEST_F(TextTest, AlignmentPlacesTheCell) {
  DWORD extent = GetTextExtent(dc_, "Tim", 3);
  int w = LOWORD(extent), h = HIWORD(extent), ascent = AsFont(font_)->ascent;
  struct Case {
    // The expected corner of the cell when the text is placed at (100, 30). With TA_BASELINE that
    // point is on the baseline, so the top lies one ascent above it.
    UINT align;
    int left, top;
  } cases[] = {{TA_LEFT | TA_TOP, 100, 30},
               {TA_RIGHT | TA_TOP, 100 - w, 30},
               {TA_CENTER | TA_TOP, 100 - w / 2, 30},
               {TA_LEFT | TA_BOTTOM, 100, 30 - h},
               {TA_RIGHT | TA_BASELINE, 100 - w, 30 - ascent}};
  for (const Case& c : cases) {
    Screen().Fill(Background);
    SetTextAlign(dc_, c.align);
    TextOut(dc_, 100, 30, "Tim", 3);
    EXPECT_EQ(Bounds(), (std::array<int, 4>{c.left, c.top, c.left + w, c.top + h}))
        << "alignment " << c.align;
  }
}

TEST_F(TextTest, TextOffTheSurfaceIsClipped) {
  SetBkMode(dc_, OPAQUE);
  // The cell is over 70 pixels wide and 16 high, so from (-30, -5) it still covers (0, 0). The
  // next one, from (180, 50), covers the far corner (199, 59).
  TextOut(dc_, -30, -5, "Tempora", 7);
  TextOut(dc_, 180, 50, "Tempora", 7);
  TextOut(dc_, 32767, -32768, "Tempora", 7);
  // Either index will do, since whether a glyph or its background falls on the corner depends on
  // the font.
  EXPECT_TRUE(Screen().At(0, 0) == 1 || Screen().At(0, 0) == 2);
  EXPECT_TRUE(Screen().At(199, 59) == 1 || Screen().At(199, 59) == 2);
}

TEST_F(TextTest, AMissingFaceFallsBackWithAMessage) {
  ::testing::internal::CaptureStderr();
  // The message comes while the font is being created, so the capture has to surround this call.
  HFONT missing = CreateFont(16, 16, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "NoSuchFaceXyzzy");
  std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("NoSuchFaceXyzzy"), std::string::npos) << message;
  EXPECT_NE(AsFont(missing)->resolvedFile.find("LiberationSans"), std::string::npos);
  // Measured with Arial, still selected here. The missing face must give the same width and
  // height, as it falls back to the same design.
  DWORD expected = GetTextExtent(dc_, "Tempora", 7);
  SelectObject(dc_, missing);
  EXPECT_EQ(GetTextExtent(dc_, "Tempora", 7), expected);
  // Selecting font_ again lets go of the fallback font so that it can be deleted.
  SelectObject(dc_, font_);
  DeleteObject(missing);
}

TEST_F(TextTest, StockFonts) {
  SelectObject(dc_, GetStockObject(SYSTEM_FONT));
  // The high word is the cell height: 16 for the system font and 13 for the variable-pitch one
  // below.
  EXPECT_EQ(HIWORD(GetTextExtent(dc_, "OK", 2)), 16);
  EXPECT_NE(AsFont(GetStockObject(SYSTEM_FONT))->resolvedFile.find("Bold"), std::string::npos);
  SelectObject(dc_, GetStockObject(ANSI_VAR_FONT));
  EXPECT_EQ(HIWORD(GetTextExtent(dc_, "OK", 2)), 13);
  // Variable pitch: an i is narrower than an m.
  EXPECT_LT(LOWORD(GetTextExtent(dc_, "i", 1)), LOWORD(GetTextExtent(dc_, "m", 1)));
}
