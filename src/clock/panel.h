#pragma once
// The digital time and date beside the clock, at random offsets per layout.
#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

struct PanelState {
  int16_t TimeX = 0, TimeY = 0, SuffixY = 0, DateX = 0, DateY = 0;
  std::string LastHourText, LastMinuteText;  // the time on the screen
};
extern PanelState Panel;

// New random positions for the panel in the clock area; its right edge plays no part.
void LayoutPanel(int16_t left, int16_t top, int16_t bottom);
void DrawDate(HDC dc);
void UpdateTime(HDC dc, uint16_t hour, uint16_t minute);
void DrawTime(HDC dc, std::string hour, std::string minute, std::string suffix);

// The texts UpdateTime forms for an hour and minute.
void FormTimeTexts(uint16_t hour, uint16_t minute, std::string& hourText, std::string& minuteText,
                   std::string& suffixText);
std::string DateLine(uint16_t year, uint16_t month, uint16_t day);
