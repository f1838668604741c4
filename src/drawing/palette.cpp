#include "drawing/palette.h"

#include <cstdlib>

#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"
#include "platform/user/messagebox.h"

int16_t BackColour = 0, TextColour = 0, HandColourLow = 0, HandColourHigh = 0, ShadowColour = 0;
int16_t CycleColour = 0, CycleSpan = 0, CycleLast = 0;
uint8_t ColourDepth = 24;

PaletteRecordLayout* PaletteRecord = nullptr;
std::array<ChannelState, SaverPaletteSize> ColourState{};
uint8_t CurrentEntry = 0;
int16_t WalkDirection = 0;
int16_t WalkFloor = 135;
const std::array<uint8_t, 10> AccentLevels = {0, 128, 132, 136, 144, 148, 152, 156, 160, 208};
HPALETTE SaverPalette = nullptr;

namespace {
HPALETTE DisplacedPalette = nullptr;
HGDIOBJ DisplacedBrush = nullptr;  // kept, never put back
constexpr size_t RecordBytes = 208;

[[noreturn]] void PaletteFailure(const char* text) {
  MessageBox(nullptr, text, "Error", MB_ICONHAND);
  Halt(1);
}
}  // namespace

void InitPaletteModule() {
  WalkFloor = 135;
  ColourDepth = 24;
  // Module variables start at zero, as they do when the program loads.
  if (SaverPalette) DeleteObject(SaverPalette);
  SaverPalette = nullptr;
  DisplacedPalette = nullptr;
  DisplacedBrush = nullptr;
  ColourState = {};
  CurrentEntry = 0;
  WalkDirection = 0;
  CycleSpan = 0;
  CycleLast = 0;

  if (!PaletteRecord) {
    // The record lives for the whole run; calloc keeps its failure ours to report.
    PaletteRecord = static_cast<PaletteRecordLayout*>(std::calloc(1, RecordBytes));
    if (!PaletteRecord) PaletteFailure("Memory allocation error!");
  }
  if (!PaletteRecord) PaletteFailure("Problem with palette!");
  *PaletteRecord = PaletteRecordLayout{};
  PaletteRecord->Version = 0x300;
  PaletteRecord->NumEntries = SaverPaletteSize;
  SetEntryColour(1, 239, 207, 63);
  SetEntryColour(2, 191, 159, 63);
  SetEntryColour(3, 176, 128, 64);
  SetEntryColour(0, 0, 0, 0);
  BackColour = 0;
  TextColour = 1;
  ShadowColour = 3;
  HandColourLow = 1;
  HandColourHigh = 2;
  CycleColour = 5;
}

void SetEntryColour(int index, uint8_t red, uint8_t green, uint8_t blue) {
  PALETTEENTRY& entry = PaletteRecord->Entries[index];
  entry = {red, green, blue, PC_RESERVED};
  if (SaverPalette) AnimatePalette(SaverPalette, UINT(index), 1, &entry);
}

uint8_t WalkChannel(uint8_t value) {
  int16_t v = value;
  if (v >= 240) {
    WalkDirection = -1;
    v = 240;
  } else if (v <= WalkFloor) {
    WalkDirection = +1;
    v = WalkFloor;
  } else {
    uint16_t r = Random(1000);
    if (r > 998) {
      WalkDirection = int16_t(-WalkDirection);
    } else if (ColourDepth == 8) {
      r = Random(1000);
      if (r > 200) WalkDirection = int16_t(-WalkDirection);
    }
  }
  return uint8_t(v + WalkDirection);
}

void DriftStep() {
  int count = ColourDepth == 8 ? 1 : 8;
  for (int k = 0; k < count; ++k) {
    if (Random(1000) >= 400) {
      if (CurrentEntry < CycleLast)
        ++CurrentEntry;
      else
        CurrentEntry = 5;
    }
    ChannelState& s = ColourState[CurrentEntry];
    if (Random(1000) > 233) s.Channel = s.Channel == 2 ? 0 : uint8_t(s.Channel + 1);
    switch (s.Channel) {
      case 0: s.Red = WalkChannel(s.Red); break;
      case 1: s.Green = WalkChannel(s.Green); break;
      default: s.Blue = WalkChannel(s.Blue); break;
    }
    SetEntryColour(CurrentEntry, s.Red, s.Green, s.Blue);
  }
}

void SetUpCycling(int n) {
  CycleSpan = int16_t(n - 1);
  if (ColourDepth == 8 && CycleSpan < 2) CycleSpan = 1;
  CycleLast = int16_t(CycleSpan + 5);
  CurrentEntry = uint8_t(5 + Random(uint16_t(CycleSpan + 1)));

  WalkDirection = +1;
  const int red = WalkChannel(170);
  uint8_t channel[3];  // green, blue, red in the order they are drawn
  for (uint8_t& c : channel) {
    int a = Random(16);
    int b = Random(16);
    c = uint8_t(red + b - a);
  }
  ChannelState& first = ColourState[5];
  first.Green = channel[0];
  first.Blue = channel[1];
  first.Red = channel[2];
  SetEntryColour(5, first.Red, first.Green, first.Blue);
  first.Channel = 1;

  for (int i = 6; i <= CycleLast; ++i) {
    ColourState[i] = ColourState[5];
    SetEntryColour(i, first.Red, first.Green, first.Blue);
    ColourState[i].Channel = uint8_t(i % 3);
  }
  for (int i = 31; i <= 33; ++i) {
    ColourState[i] = ColourState[5];
    uint8_t r = AccentLevels[Random(10)];
    uint8_t g = AccentLevels[Random(10)];
    uint8_t b = AccentLevels[Random(10)];
    SetEntryColour(i, r, g, b);
  }
  CreateSaverPalette();
  WalkDirection = -1;
}

void CreateSaverPalette() {
  if (!SaverPalette) SaverPalette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(PaletteRecord));
}

void DeleteSaverPalette() {
  DeleteObject(SaverPalette);
  SaverPalette = nullptr;
}

void SelectSaverPalette(HDC dc) {
  DisplacedPalette = SelectPalette(dc, SaverPalette, FALSE);
  RealizePalette(dc);
  DisplacedBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
}

void RestorePalette(HDC dc) { SelectPalette(dc, DisplacedPalette, FALSE); }
