/*
 * Fills a palette record, turns it into a GDI palette and drifts its colours by palette animation.
 * InitPaletteModule comes first, since SetEntryColour writes through the record it allocates.
 * SetUpCycling then seeds the entries from 5 to CycleLast and creates the palette, after which
 * DriftStep nudges single channels. SetEntryColour keeps the record and the live palette in step,
 * while ColourState holds the values the walk continues from.
 */
#include "drawing/palette.h"

#include <cstdlib>

#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"
#include "platform/user/messagebox.h"

PaletteState Palette;
const std::array<uint8_t, 10> AccentLevels = {0, 128, 132, 136, 144, 148, 152, 156, 160, 208};

namespace {
constexpr size_t RecordBytes = 208;

[[noreturn]] void PaletteFailure(const char* text) {
  MessageBox(nullptr, text, "Error", MB_ICONHAND);
  Halt(1);
}
}  // namespace

void InitPaletteModule() {
  // The handle must be deleted before the reset below overwrites it with null.
  if (Palette.SaverPalette) DeleteObject(Palette.SaverPalette);
  // Module variables start as they do when the program loads; the record stays.
  Palette = {.PaletteRecord = Palette.PaletteRecord};

  if (!Palette.PaletteRecord) {
    // The record lives for the whole run; calloc keeps its failure ours to report.
    Palette.PaletteRecord = static_cast<PaletteRecordLayout*>(std::calloc(1, RecordBytes));
    if (!Palette.PaletteRecord) PaletteFailure("Memory allocation error!");
  }
  if (!Palette.PaletteRecord) PaletteFailure("Problem with palette!");
  *Palette.PaletteRecord = PaletteRecordLayout{};
  Palette.PaletteRecord->Version = 0x300;
  Palette.PaletteRecord->NumEntries = SaverPaletteSize;
  SetEntryColour(1, 239, 207, 63);
  SetEntryColour(2, 191, 159, 63);
  SetEntryColour(3, 176, 128, 64);
  SetEntryColour(0, 0, 0, 0);
  Palette.BackColour = 0;
  Palette.TextColour = 1;
  Palette.ShadowColour = 3;
  Palette.HandColourLow = 1;
  Palette.HandColourHigh = 2;
  Palette.CycleColour = 5;
}

void SetEntryColour(int index, uint8_t red, uint8_t green, uint8_t blue) {
  PALETTEENTRY& entry = Palette.PaletteRecord->Entries[index];
  // AnimatePalette changes only entries flagged PC_RESERVED. Until the palette exists just the
  // record is written, and CreateSaverPalette picks the colour up from there.
  entry = {red, green, blue, PC_RESERVED};
  if (Palette.SaverPalette) AnimatePalette(Palette.SaverPalette, UINT(index), 1, &entry);
}

// Moves a value one level in WalkDirection, which all channels and entries share. The ends force a
// turn: 240 returns 239, and with the floor at 135, 135 returns 136. In between the direction
// flips on 1 draw in 1000, but at depth 8 on about 80 in 100.
uint8_t WalkChannel(uint8_t value) {
  int16_t v = value;
  if (v >= 240) {
    Palette.WalkDirection = -1;
    v = 240;
  } else if (v <= Palette.WalkFloor) {
    Palette.WalkDirection = +1;
    v = Palette.WalkFloor;
  } else {
    uint16_t r = Random(1000);
    if (r > 998) {
      Palette.WalkDirection = int16_t(-Palette.WalkDirection);
    } else if (Palette.ColourDepth == 8) {
      r = Random(1000);
      if (r > 200) Palette.WalkDirection = int16_t(-Palette.WalkDirection);
    }
  }
  return uint8_t(v + Palette.WalkDirection);
}

void DriftStep() {
  int count = Palette.ColourDepth == 8 ? 1 : 8;
  for (int k = 0; k < count; ++k) {
    // Six draws in ten move on to the next entry, wrapping from CycleLast to 5; otherwise the same
    // entry walks again.
    if (Random(1000) >= 400) {
      if (Palette.CurrentEntry < Palette.CycleLast)
        ++Palette.CurrentEntry;
      else
        Palette.CurrentEntry = 5;
    }
    ChannelState& s = Palette.ColourState[Palette.CurrentEntry];
    if (Random(1000) > 233) s.Channel = s.Channel == 2 ? 0 : uint8_t(s.Channel + 1);
    switch (s.Channel) {
      case 0: s.Red = WalkChannel(s.Red); break;
      case 1: s.Green = WalkChannel(s.Green); break;
      default: s.Blue = WalkChannel(s.Blue); break;
    }
    SetEntryColour(Palette.CurrentEntry, s.Red, s.Green, s.Blue);
  }
}

void SetUpCycling(int n) {
  // The span is one less than the number of entries: n = 4 gives span 3 and entries 5 to 8. At
  // depth 8 at least two entries cycle, even for n = 1.
  Palette.CycleSpan = int16_t(n - 1);
  if (Palette.ColourDepth == 8 && Palette.CycleSpan < 2) Palette.CycleSpan = 1;
  Palette.CycleLast = int16_t(Palette.CycleSpan + 5);
  Palette.CurrentEntry = uint8_t(5 + Random(uint16_t(Palette.CycleSpan + 1)));

  Palette.WalkDirection = +1;
  const int red = WalkChannel(170);
  uint8_t channel[3];  // green, blue, red in the order they are drawn
  for (uint8_t& c : channel) {
    int a = Random(16);
    int b = Random(16);
    // Both draws lie in 0 to 15, so each channel stays within 15 levels of red and the starting
    // colour is close to grey.
    c = uint8_t(red + b - a);
  }
  ChannelState& first = Palette.ColourState[5];
  first.Green = channel[0];
  first.Blue = channel[1];
  first.Red = channel[2];
  SetEntryColour(5, first.Red, first.Green, first.Blue);
  first.Channel = 1;

  for (int i = 6; i <= Palette.CycleLast; ++i) {
    Palette.ColourState[i] = Palette.ColourState[5];
    SetEntryColour(i, first.Red, first.Green, first.Blue);
    // Staggers the channels, so neighbouring entries start drifting apart from their common
    // colour.
    Palette.ColourState[i].Channel = uint8_t(i % 3);
  }
  for (int i = 31; i <= 33; ++i) {
    Palette.ColourState[i] = Palette.ColourState[5];
    uint8_t r = AccentLevels[Random(10)];
    uint8_t g = AccentLevels[Random(10)];
    uint8_t b = AccentLevels[Random(10)];
    SetEntryColour(i, r, g, b);
  }
  // Comes after the entries are filled, because the palette is created from the record as it
  // stands.
  CreateSaverPalette();
  Palette.WalkDirection = -1;
}

void CreateSaverPalette() {
  if (Palette.SaverPalette) return;
  Palette.SaverPalette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(Palette.PaletteRecord));
}

// Clearing the handle lets the next CreateSaverPalette build a new palette instead of returning
// early.
void DeleteSaverPalette() {
  DeleteObject(Palette.SaverPalette);
  Palette.SaverPalette = nullptr;
}

void SelectSaverPalette(HDC dc) {
  Palette.DisplacedPalette = SelectPalette(dc, Palette.SaverPalette, FALSE);
  RealizePalette(dc);
  // DrawBox relies on this brush: its rectangles are filled with whatever brush the DC holds.
  Palette.DisplacedBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
}

void RestorePalette(HDC dc) { SelectPalette(dc, Palette.DisplacedPalette, FALSE); }
