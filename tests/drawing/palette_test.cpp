#include "drawing/palette.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/saver_fixture.h"

namespace {

class PaletteTest : public SaverFixture {};

TEST_F(PaletteTest, RecordHasItsLayoutAndFixedEntries) {
  ASSERT_NE(PaletteRecord, nullptr);
  const auto* bytes = reinterpret_cast<const uint8_t*>(PaletteRecord);
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 0x300);
  EXPECT_EQ(bytes[2] | bytes[3] << 8, 50);
  struct Entry {
    int index;
    uint8_t r, g, b, flags;
  } fixed[] = {{0, 0, 0, 0, 1}, {1, 239, 207, 63, 1}, {2, 191, 159, 63, 1},
               {3, 176, 128, 64, 1}, {4, 0, 0, 0, 0}};
  for (const Entry& e : fixed) {
    const uint8_t* p = bytes + 4 + 4 * e.index;
    EXPECT_EQ(p[0], e.r) << "entry " << e.index;
    EXPECT_EQ(p[1], e.g) << "entry " << e.index;
    EXPECT_EQ(p[2], e.b) << "entry " << e.index;
    EXPECT_EQ(p[3], e.flags) << "entry " << e.index;
  }
  EXPECT_EQ(BackColour, 0);
  EXPECT_EQ(TextColour, 1);
  EXPECT_EQ(HandColourLow, 1);
  EXPECT_EQ(HandColourHigh, 2);
  EXPECT_EQ(ShadowColour, 3);
  EXPECT_EQ(CycleColour, 5);
  EXPECT_EQ(WalkFloor, 135);
}

TEST_F(PaletteTest, SetUpCyclingGivesOneColourAndAccents) {
  SetRandomSeed(12345);
  RecordDraws();
  SetUpCycling(4);
  EXPECT_EQ(CycleSpan, 3);
  EXPECT_EQ(CycleLast, 8);
  // The draws in order: entry, the walk of 170, three pairs, then three accents of three.
  std::vector<uint16_t> ns;
  for (const RandomDraw& d : draws_) ns.push_back(d.n);
  EXPECT_EQ(ns, (std::vector<uint16_t>{4, 1000, 16, 16, 16, 16, 16, 16, 10, 10, 10, 10, 10, 10,
                                       10, 10, 10}));
  EXPECT_EQ(CurrentEntry, 5 + draws_[0].result);

  const int walked = draws_[1].result > 998 ? 169 : 171;
  const PALETTEENTRY& first = PaletteRecord->Entries[5];
  EXPECT_EQ(first.peGreen, walked + draws_[3].result - draws_[2].result);
  EXPECT_EQ(first.peBlue, walked + draws_[5].result - draws_[4].result);
  EXPECT_EQ(first.peRed, walked + draws_[7].result - draws_[6].result);
  EXPECT_LE(std::abs(first.peRed - walked), 15);
  for (int i = 5; i <= CycleLast; ++i) {
    const PALETTEENTRY& e = PaletteRecord->Entries[i];
    EXPECT_EQ(e.peRed, first.peRed) << "entry " << i;
    EXPECT_EQ(e.peGreen, first.peGreen) << "entry " << i;
    EXPECT_EQ(e.peBlue, first.peBlue) << "entry " << i;
    EXPECT_EQ(e.peFlags, PC_RESERVED);
    EXPECT_EQ(ColourState[i].Channel, i == 5 ? 1 : i % 3) << "entry " << i;
    EXPECT_EQ(ColourState[i].Red, first.peRed);
  }
  for (int i = 31; i <= 33; ++i) {
    const PALETTEENTRY& e = PaletteRecord->Entries[i];
    const size_t k = 8 + 3 * (i - 31);
    EXPECT_EQ(e.peRed, AccentLevels[draws_[k].result]) << "accent " << i;
    EXPECT_EQ(e.peGreen, AccentLevels[draws_[k + 1].result]) << "accent " << i;
    EXPECT_EQ(e.peBlue, AccentLevels[draws_[k + 2].result]) << "accent " << i;
    EXPECT_EQ(ColourState[i].Red, first.peRed) << "the accents' state is the first colour's";
  }
  EXPECT_NE(SaverPalette, nullptr);
  EXPECT_EQ(WalkDirection, -1);
}

TEST_F(PaletteTest, SingleColourWidensOnlyOnAnEightBitDisplay) {
  struct Case {
    uint8_t depth;
    int16_t span, last;
  } cases[] = {{8, 1, 6}, {24, 0, 5}, {16, 0, 5}};
  for (const Case& c : cases) {
    ColourDepth = c.depth;
    SetUpCycling(1);
    EXPECT_EQ(CycleSpan, c.span) << "depth " << int(c.depth);
    EXPECT_EQ(CycleLast, c.last) << "depth " << int(c.depth);
  }
  ColourDepth = 24;
  SetUpCycling(1);
  for (int k = 0; k < 50; ++k) {
    DriftStep();
    ASSERT_EQ(CurrentEntry, 5);
  }
}

TEST_F(PaletteTest, WalkStaysInsideItsBand) {
  struct Case {
    uint8_t in, out;
    int16_t direction;
  } cases[] = {{240, 239, -1}, {255, 239, -1}, {135, 136, 1}, {0, 136, 1}, {100, 136, 1}};
  for (const Case& c : cases) {
    RecordDraws();
    EXPECT_EQ(WalkChannel(c.in), c.out) << int(c.in);
    EXPECT_EQ(WalkDirection, c.direction);
    EXPECT_TRUE(draws_.empty()) << "the bounds draw nothing";
  }
}

TEST_F(PaletteTest, WalkDirectionIsSharedByEveryChannel) {
  // Force a reversal on the first walk, none on the second.
  SetRandomSeed(SeedForDraws({{1000, 999}, {1000, 0}}));
  WalkDirection = 1;
  EXPECT_EQ(WalkChannel(200), 199);
  EXPECT_EQ(WalkChannel(150), 149) << "the reversal carried over to another channel";
}

TEST_F(PaletteTest, EightBitDisplayDriftsOnceAndTrembles) {
  SetUpCycling(4);
  for (int i = 5; i <= CycleLast; ++i) ColourState[i] = {0, 200, 200, 200};
  struct Case {
    uint8_t depth;
    size_t minDraws, maxDraws;
  } cases[] = {{8, 3, 4}, {24, 24, 24}};
  for (const Case& c : cases) {
    ColourDepth = c.depth;
    RecordDraws();
    DriftStep();
    EXPECT_GE(draws_.size(), c.minDraws) << "depth " << int(c.depth);
    EXPECT_LE(draws_.size(), c.maxDraws) << "depth " << int(c.depth);
  }
}

TEST_F(PaletteTest, DriftShowsOnScreenWithoutRedrawing) {
  SetUpCycling(2);
  SelectSaverPalette(dc_);
  SetPixel(dc_, 3, 3, PALETTEINDEX(5));
  const COLORREF before = GetPixel(dc_, 3, 3);
  ColourState[5] = {0, 200, 150, 150};
  CurrentEntry = 6;  // the next step wraps to entry 5 or stays on 6
  for (int k = 0; k < 200 && GetPixel(dc_, 3, 3) == before; ++k) DriftStep();
  EXPECT_NE(GetPixel(dc_, 3, 3), before);
  RestorePalette(dc_);
}

}  // namespace
