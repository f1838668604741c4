#pragma once
// The digital time and date beside the clock, at random offsets per layout.
#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

extern int16_t TimeX, TimeY, SuffixY, DateX, DateY;
extern std::string HourText, MinuteText, SuffixText, LastHourText, LastMinuteText;

// New random positions for the panel in the clock area; its right edge plays no part.
void LayoutPanel(int16_t left, int16_t top, int16_t bottom);
void DrawDate(HDC dc);
void UpdateTime(HDC dc, uint16_t hour, uint16_t minute);
void DrawTime(HDC dc, std::string hour, std::string minute, std::string suffix);

// The texts UpdateTime forms for an hour and minute.
void FormTimeTexts(uint16_t hour, uint16_t minute, std::string& hourText, std::string& minuteText,
                   std::string& suffixText);
std::string DateLine(uint16_t year, uint16_t month, uint16_t day);
