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

// Index roles.
extern int16_t BackColour, TextColour, HandColourLow, HandColourHigh, ShadowColour;
extern int16_t CycleColour, CycleSpan, CycleLast;
extern uint8_t ColourDepth;

// Module state, visible for tests.
extern PaletteRecordLayout* PaletteRecord;
extern std::array<ChannelState, SaverPaletteSize> ColourState;
extern uint8_t CurrentEntry;
extern int16_t WalkDirection;
extern int16_t WalkFloor;
extern const std::array<uint8_t, 10> AccentLevels;
extern HPALETTE SaverPalette;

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
