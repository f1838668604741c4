#pragma once
// The one-pen cache, the panel's two fonts and shadowed text.
#include <string>

#include "platform/gdi/gdi.h"

struct PenState {
  HPEN CurrentPen = nullptr;
  HPEN SavedPen = nullptr;
  HFONT SmallFont = nullptr;
  HFONT LargeFont = nullptr;
  HFONT SavedFont = nullptr;
};
extern PenState Pens;

void ResetPenCache();  // start-up: no pen yet
void SelectPen(HDC dc, int paletteIndex);
void CreateFonts();
void DeleteFonts();
void DrawBox(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height);
void DrawShadowText(HDC dc, int16_t x, int16_t y, const std::string& text, bool draw);
