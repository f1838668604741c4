#pragma once
// The one-pen cache, the panel's two fonts and shadowed text.
#include <string>

#include "platform/gdi/gdi.h"

extern HPEN CurrentPen;
extern HPEN SavedPen;
extern HFONT SmallFont;
extern HFONT LargeFont;
extern HFONT SavedFont;

void ResetPenCache();  // start-up: no pen yet
void SelectPen(HDC dc, int paletteIndex);
void CreateFonts();
void DeleteFonts();
void DrawBox(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height);
void DrawShadowText(HDC dc, int16_t x, int16_t y, const std::string& text, bool draw);
