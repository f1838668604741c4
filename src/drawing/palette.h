#pragma once
// The saver's 50-entry logical palette: fixed entries, index roles, the cycling
// range of the current pattern and its slow random colour drift.
#include <array>
#include <cstdint>

#include "platform/gdi/gdi.h"

constexpr int SaverPaletteSize = 50;

#pragma pack(push, 1)
struct PaletteRecordLayout {
  WORD Version;
  WORD NumEntries;
  PALETTEENTRY Entries[SaverPaletteSize];
};
#pragma pack(pop)
static_assert(sizeof(PaletteRecordLayout) == 204);

struct ChannelState {
  uint8_t Channel = 0;  // 0 red, 1 green, 2 blue: the channel the next drift walks
  uint8_t Red = 0, Green = 0, Blue = 0;
};

struct PaletteState {
  // Index roles.
  int16_t BackColour = 0, TextColour = 0, HandColourLow = 0, HandColourHigh = 0, ShadowColour = 0;
  int16_t CycleColour = 0, CycleSpan = 0, CycleLast = 0;
  // Measured by the saver window; the cycling set-up and every drift step read it.
  uint8_t ColourDepth = 24;

  PaletteRecordLayout* PaletteRecord = nullptr;  // lives for the whole run
  std::array<ChannelState, SaverPaletteSize> ColourState{};
  uint8_t CurrentEntry = 0;
  int16_t WalkDirection = 0;
  int16_t WalkFloor = 135;
  HPALETTE SaverPalette = nullptr;
  HPALETTE DisplacedPalette = nullptr;
  HGDIOBJ DisplacedBrush = nullptr;  // kept, never put back
};
extern PaletteState Palette;

extern const std::array<uint8_t, 10> AccentLevels;

// Start-up: depth 24, floor 135, the record with its fixed entries and roles.
// Shows the failure message and exits with 1 when the record cannot be had.
void InitPaletteModule();

void SetEntryColour(int index, uint8_t red, uint8_t green, uint8_t blue);
uint8_t WalkChannel(uint8_t value);
void SetUpCycling(int n);
void DriftStep();
void CreateSaverPalette();
void DeleteSaverPalette();
void SelectSaverPalette(HDC dc);
void RestorePalette(HDC dc);
