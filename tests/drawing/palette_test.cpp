/*
 * Checks the saver's palette record, the set-up of its drifting colours and the walk that moves
 * them. Random choices are pinned by a fixed seed or by SeedForDraws, and draws_ holds the
 * recorded draws for comparing or counting. The tests share Palette, so they set the depth,
 * direction or state they depend on before the call under test. The drifting colours run from
 * entry 5 to CycleLast.
 */
#include "drawing/palette.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/saver_fixture.h"

namespace {

class PaletteTest : public SaverFixture {};

TEST_F(PaletteTest, RecordHasItsLayoutAndFixedEntries) {
  ASSERT_NE(Palette.PaletteRecord, nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(Palette.PaletteRecord);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x300);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 50);
  struct Entry {
    int index;
    uint8_t r, g, b, flags;
  } fixed[] = {{0, 0, 0, 0, 1}, {1, 239, 207, 63, 1}, {2, 191, 159, 63, 1},
               {3, 176, 128, 64, 1}, {4, 0, 0, 0, 0}};
  for (const Entry& e : fixed) {
    // Four header bytes come first, then four per entry, so entry 3 starts at byte 4 + 12 = 16.
    const uint8_t* p = bytes + 4 + 4 * e.index;
    EXPECT_EQ(p[0], e.r) << "entry " << e.index;
    EXPECT_EQ(p[1], e.g) << "entry " << e.index;
    EXPECT_EQ(p[2], e.b) << "entry " << e.index;
    EXPECT_EQ(p[3], e.flags) << "entry " << e.index;
  }
  EXPECT_EQ(Palette.BackColour, 0);
  EXPECT_EQ(Palette.TextColour, 1);
  EXPECT_EQ(Palette.HandColourLow, 1);
  EXPECT_EQ(Palette.HandColourHigh, 2);
  EXPECT_EQ(Palette.ShadowColour, 3);
  EXPECT_EQ(Palette.CycleColour, 5);
  EXPECT_EQ(Palette.WalkFloor, 135);
}

TEST_F(PaletteTest, SetUpCyclingGivesOneColourAndAccents) {
  SetRandomSeed(12345);
  RecordDraws();
  SetUpCycling(4);
  EXPECT_EQ(Palette.CycleSpan, 3);
  // The first entry plus the span, 5 + 3: four colours take entries 5 to 8.
  EXPECT_EQ(Palette.CycleLast, 8);
  // Seed 12345 draws, in order: the entry to drift first, the walk of 170,
  // three pairs for green, blue and red, then three levels for each accent.
  EXPECT_TRUE(SameDraws({{4, 1}, {1000, 289}, {16, 1}, {16, 8}, {16, 10}, {16, 5}, {16, 7}, {16, 1},
                         {10, 0}, {10, 9}, {10, 9}, {10, 3}, {10, 2}, {10, 7}, {10, 5}, {10, 4}, {10, 8}},
                        draws_));
  EXPECT_EQ(Palette.CurrentEntry, 6);  // 5 + Random(4) = 5 + 1
  // 289 <= 998 and a 24-bit display: no reversal, red walks 170 to 171.
  // green = 171 + 8 - 1, blue = 171 + 5 - 10, red = 171 + 1 - 7.
  const uint8_t red = 165, green = 178, blue = 166;
  for (int i = 5; i <= 8; ++i) {
    const PALETTEENTRY& e = Palette.PaletteRecord->Entries[i];
    EXPECT_EQ(e.peRed, red) << "entry " << i;
    EXPECT_EQ(e.peGreen, green) << "entry " << i;
    EXPECT_EQ(e.peBlue, blue) << "entry " << i;
    EXPECT_EQ(e.peFlags, PC_RESERVED);
    EXPECT_EQ(Palette.ColourState[i].Red, red) << "entry " << i;
  }
  // Entry 5 starts on green; the others on i mod 3.
  EXPECT_EQ(Palette.ColourState[5].Channel, 1);
  // 6, 7 and 8 leave 0, 1 and 2; entry 5 would leave 2, so its 1 is the exception.
  EXPECT_EQ(Palette.ColourState[6].Channel, 0);
  EXPECT_EQ(Palette.ColourState[7].Channel, 1);
  EXPECT_EQ(Palette.ColourState[8].Channel, 2);
  // The accent levels 0, 128, 132, 136, 144, 148, 152, 156, 160, 208 picked by
  // the draws (0, 9, 9), (3, 2, 7) and (5, 4, 8).
  struct Accent {
    int index;
    uint8_t r, g, b;
  } accents[] = {{31, 0, 208, 208}, {32, 136, 132, 156}, {33, 148, 144, 160}};
  for (const Accent& a : accents) {
    const PALETTEENTRY& e = Palette.PaletteRecord->Entries[a.index];
    EXPECT_EQ(e.peRed, a.r) << "accent " << a.index;
    EXPECT_EQ(e.peGreen, a.g) << "accent " << a.index;
    EXPECT_EQ(e.peBlue, a.b) << "accent " << a.index;
    EXPECT_EQ(Palette.ColourState[a.index].Red, red) << "the accents' state is the first colour's";
  }
  EXPECT_NE(Palette.SaverPalette, nullptr);
  // Red stepped up from 170 to 171, so the direction was 1 during that walk; set-up has to leave
  // it at -1 afterwards.
  EXPECT_EQ(Palette.WalkDirection, -1);
}

TEST_F(PaletteTest, SingleColourWidensOnlyOnAnEightBitDisplay) {
  struct Case {
    uint8_t depth;
    int16_t span, last;
  } cases[] = {{8, 1, 6}, {24, 0, 5}, {16, 0, 5}};
  // The span must be worked out afresh on each call: the 24-bit case follows the 8-bit one and may
  // not keep its span of 1.
  for (const Case& c : cases) {
    Palette.ColourDepth = c.depth;
    SetUpCycling(1);
    EXPECT_EQ(Palette.CycleSpan, c.span) << "depth " << int(c.depth);
    EXPECT_EQ(Palette.CycleLast, c.last) << "depth " << int(c.depth);
  }
  Palette.ColourDepth = 24;
  SetUpCycling(1);
  // With a span of 0 there is only entry 5 to pick, so no step may move CurrentEntry.
  for (int k = 0; k < 50; ++k) {
    DriftStep();
    ASSERT_EQ(Palette.CurrentEntry, 5);
  }
}

TEST_F(PaletteTest, WalkStaysInsideItsBand) {
  // A level at or past a bound lands one inside it, however far out it was: 255 gives 239 just as
  // 240 does, and 0 gives 136 just as 135 does. The direction then points back into the band.
  struct Case {
    uint8_t in, out;
    int16_t direction;
  } cases[] = {{240, 239, -1}, {255, 239, -1}, {135, 136, 1}, {0, 136, 1}, {100, 136, 1}};
  for (const Case& c : cases) {
    RecordDraws();
    EXPECT_EQ(WalkChannel(c.in), c.out) << int(c.in);
    EXPECT_EQ(Palette.WalkDirection, c.direction);
    EXPECT_TRUE(draws_.empty()) << "the bounds draw nothing";
  }
}

TEST_F(PaletteTest, WalkDirectionIsSharedByEveryChannel) {
  // Force a reversal on the first walk, none on the second.
  SetRandomSeed(SeedForDraws({{1000, 999}, {1000, 0}}));
  Palette.WalkDirection = 1;
  EXPECT_EQ(WalkChannel(200), 199);
  // A direction kept per channel would give 151 here.
  EXPECT_EQ(WalkChannel(150), 149) << "the reversal carried over to another channel";
}

TEST_F(PaletteTest, EightBitDisplayDriftsOnceAndTrembles) {
  SetUpCycling(4);
  // Levels of 200 lie well inside the band; at a bound a walk draws nothing, which would upset the
  // counts below.
  for (int i = 5; i <= Palette.CycleLast; ++i) Palette.ColourState[i] = {0, 200, 200, 200};
  struct Case {
    uint8_t depth;
    size_t minDraws, maxDraws;
  } cases[] = {{8, 3, 4}, {24, 24, 24}};
  for (const Case& c : cases) {
    Palette.ColourDepth = c.depth;
    RecordDraws();
    DriftStep();
    EXPECT_GE(draws_.size(), c.minDraws) << "depth " << int(c.depth);
    EXPECT_LE(draws_.size(), c.maxDraws) << "depth " << int(c.depth);
  }
}

TEST_F(PaletteTest, DriftShowsOnScreenWithoutRedrawing) {
  SetUpCycling(2);
  SelectSaverPalette(dc_);
  // The pixel is written once, by index, so a new colour read back can only come from a changed
  // palette entry.
  SetPixel(dc_, 3, 3, PALETTEINDEX(5));
  const COLORREF before = GetPixel(dc_, 3, 3);
  Palette.ColourState[5] = {0, 200, 150, 150};
  Palette.CurrentEntry = 6;  // the next step wraps to entry 5 or stays on 6
  for (int k = 0; k < 200 && GetPixel(dc_, 3, 3) == before; ++k) DriftStep();
  EXPECT_NE(GetPixel(dc_, 3, 3), before);
  RestorePalette(dc_);
}

}  // namespace
