// Palettes: realising copies the entries into the display, animation changes them at once.
#include <cstdio>
#include <filesystem>

#include "gdi_fixture.h"
#include "platform/backend/headless/png.h"

namespace {
// Has the layout of a LOGPALETTE, version and count followed by the entries, but with room for all
// 50, so its address can be cast and passed to CreatePalette.
struct Record {
  WORD version = 0x300, count = 50;
  PALETTEENTRY entries[50] = {};
};

class PaletteTest : public GdiTest {
 protected:
  HPALETTE MakePalette() {
    Record r;
    // Entry 5 may be animated because it carries PC_RESERVED. Entry 6 beside it is the control.
    r.entries[5] = {255, 0, 0, PC_RESERVED};
    r.entries[6] = {0, 255, 0, 0};  // not reserved: animation leaves it alone
    return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&r));
  }
  // Goes through a written and reread PNG, so it gives the colour a viewer of the image would see,
  // not just the index on the surface.
  RGBColour PngPixel(int x, int y) {
    std::string path = (std::filesystem::temp_directory_path() / "gdi-palette-test.png").string();
    EXPECT_TRUE(WritePng(path, TheDisplay()));
    int w = 0, h = 0;
    std::vector<RGBColour> pixels;
    EXPECT_TRUE(ReadPng(path, w, h, pixels));
    std::remove(path.c_str());
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // The pixels are stored row by row. at() throws if the read gave too few of them, so a failed
    // read does not index past the end.
    return pixels.at(size_t(y) * w + x);
  }
};
}  // namespace

TEST_F(PaletteTest, AnimationRecoloursDrawnPixelsWithoutRedrawing) {
  HPALETTE palette = MakePalette();
  ASSERT_NE(palette, nullptr);
  // The displaced palette is kept so that it can be selected back before the deletion below.
  HPALETTE old = SelectPalette(dc_, palette, FALSE);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc_), 50u);
  SetPixel(dc_, 1, 1, PALETTEINDEX(5));
  SetPixel(dc_, 2, 1, PALETTEINDEX(6));
  // The same red as entry 5, but given as a plain colour, so it gets a table entry outside the
  // palette.
  SetPixel(dc_, 3, 1, RGB(255, 0, 0));
  EXPECT_EQ(PngPixel(1, 1), (RGBColour{255, 0, 0}));
  EXPECT_EQ(PngPixel(3, 1), (RGBColour{255, 0, 0}));

  // Blue is offered for entries 5 and 6. Only entry 5 is reserved, so the pixel drawn with 6 must
  // stay green.
  PALETTEENTRY blue[2] = {{0, 0, 255, PC_RESERVED}, {0, 0, 255, PC_RESERVED}};
  AnimatePalette(palette, 5, 2, blue);
  EXPECT_EQ(PngPixel(1, 1), (RGBColour{0, 0, 255}));
  EXPECT_EQ(PngPixel(2, 1), (RGBColour{0, 255, 0}));
  EXPECT_EQ(PngPixel(3, 1), (RGBColour{255, 0, 0}));  // a plain colour keeps its own entry
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(0, 0, 255));

  // Deleting is refused while selected; afterwards the table keeps the colours.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DeleteObject(palette), FALSE);
  ::testing::internal::GetCapturedStderr();
  SelectPalette(dc_, old, FALSE);
  EXPECT_EQ(DeleteObject(palette), TRUE);
  // Deleting the realised palette must also clear the display's pointer to it, which would
  // otherwise dangle.
  EXPECT_EQ(TheDisplay().realisedPalette, nullptr);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(0, 0, 255));
}

TEST_F(PaletteTest, AnUnrealisedPaletteAnimatesOnlyItself) {
  HPALETTE palette = MakePalette();
  PALETTEENTRY grey = {90, 90, 90, PC_RESERVED};
  AnimatePalette(palette, 5, 1, &grey);  // not realised: the display does not change
  SetPixel(dc_, 1, 1, PALETTEINDEX(5));
  // Index 5 still shows the display's initial black: the grey has so far reached only the palette
  // object.
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(0, 0, 0));
  HPALETTE old = SelectPalette(dc_, palette, FALSE);
  // Realising copies the grey into the display's table, and the pixel drawn earlier changes colour
  // without being drawn again.
  RealizePalette(dc_);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(90, 90, 90));
  // Realising the default palette again does not disturb the saver's entries.
  SelectPalette(dc_, old, FALSE);
  // Returns 0 because no entries were changed. The earlier palette also stays the realised one,
  // which is why it can still be animated below.
  EXPECT_EQ(RealizePalette(dc_), 0u);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(90, 90, 90));
  EXPECT_EQ(TheDisplay().realisedPalette, palette);
  // Animation still shows while the palette is realised but selected nowhere.
  grey.peRed = 10;
  AnimatePalette(palette, 5, 1, &grey);
  EXPECT_EQ(GetPixel(dc_, 1, 1), RGB(10, 90, 90));
  // Entries past the palette's end are ignored.
  SetPixel(dc_, 2, 2, PALETTEINDEX(0));
  COLORREF entry0 = GetPixel(dc_, 2, 2);
  // Of entries 49, 50 and 51 only 49 exists in a palette of 50, so the other two must be skipped.
  AnimatePalette(palette, 49, 3, std::vector<PALETTEENTRY>(3, grey).data());
  // The second entry would be number 0xFFFFFFFF + 1, which wraps to 0 in 32 bits. Entry 0 is
  // therefore the one compared below.
  AnimatePalette(palette, 0xFFFFFFFFu, 2, std::vector<PALETTEENTRY>(2, grey).data());
  EXPECT_EQ(GetPixel(dc_, 2, 2), entry0);
  EXPECT_EQ(DeleteObject(palette), TRUE);
}

TEST_F(PaletteTest, CreatePaletteWantsAVersion300Record) {
  Record r;
  // Only the version differs from a valid record, so the refusal can have no other cause.
  r.version = 0x200;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(CreatePalette(reinterpret_cast<const LOGPALETTE*>(&r)), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("CreatePalette"), std::string::npos);
}

TEST(Png, WriteThenReadGivesThePixelsThroughTheTable) {
  // The test brings its own surface and table and needs no display. Pixels not set below keep
  // index 0, which reads back as black.
  Surface s(3, 2);
  ColourTable table;
  table.SetPaletteEntry(1, {1, 2, 3});
  s.Set(2, 1, 1);
  uint8_t plain = table.IndexForRGB({250, 128, 7});
  s.Set(0, 1, plain);
  std::string path = (std::filesystem::temp_directory_path() / "gdi-png-test.png").string();
  ASSERT_TRUE(WritePng(path, s, table));
  int w = 0, h = 0;
  std::vector<RGBColour> pixels;
  ASSERT_TRUE(ReadPng(path, w, h, pixels));
  std::remove(path.c_str());
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Row by row: row 0 is untouched, and row 1 holds the plain colour, black, then palette entry 1.
  std::vector<RGBColour> expected = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0},
                                     {250, 128, 7}, {0, 0, 0}, {1, 2, 3}};
  EXPECT_EQ(pixels, expected);
  ::testing::internal::CaptureStderr();
  // Both calls must return false for a path that cannot be opened, and the captured message must
  // name that path.
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", s, table));
  EXPECT_FALSE(ReadPng("/nonexistent-dir/x.png", w, h, pixels));
  std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("/nonexistent-dir/x.png"), std::string::npos) << message;
}
