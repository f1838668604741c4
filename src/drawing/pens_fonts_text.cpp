/*
 * Switches pens, makes the two fonts, and draws or erases text in palette colours. SelectPen keeps
 * one cached pen and replaces it on each call. DrawShadowText measures and draws with the font
 * already in the DC, so callers select it first and use the same one for erasing as for drawing.
 */
#include "drawing/pens_fonts_text.h"

#include "drawing/palette.h"

PenState Pens;

void ResetPenCache() {
  Pens.CurrentPen = nullptr;
  Pens.SavedPen = nullptr;
}

void SelectPen(HDC dc, int paletteIndex) {
  // The stock pen goes back first, so the cached pen is free to delete.
  if (Pens.SavedPen) SelectObject(dc, Pens.SavedPen);
  if (Pens.CurrentPen) DeleteObject(Pens.CurrentPen);
  Pens.CurrentPen = CreatePen(PS_SOLID, 1, PALETTEINDEX(WORD(paletteIndex)));
  // The pen displaced here is the one the next call puts back before deleting ours.
  Pens.SavedPen = SelectObject(dc, Pens.CurrentPen);
}

namespace {
HFONT MakeArial(int height, int width) {
  return CreateFont(height, width, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
}
}  // namespace

void CreateFonts() {
  Pens.SmallFont = MakeArial(16, 16);
  Pens.LargeFont = MakeArial(60, 25);
}

void DeleteFonts() {
  DeleteObject(Pens.SmallFont);
  DeleteObject(Pens.LargeFont);
  Pens.SmallFont = nullptr;
  Pens.LargeFont = nullptr;
}

void DrawBox(HDC dc, int16_t x, int16_t y, int16_t width, int16_t height) {
  SelectPen(dc, Palette.BackColour);
  Rectangle(dc, x, y, int16_t(x + width), int16_t(y + height));
}

void DrawShadowText(HDC dc, int16_t x, int16_t y, const std::string& text, bool draw) {
  const int length = int(text.size());
  if (draw) {
    SetBkColor(dc, PALETTEINDEX(WORD(Palette.BackColour)));
    SetTextColor(dc, PALETTEINDEX(WORD(Palette.ShadowColour)));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, x + 4, y + 3, text.c_str(), length);
    SetTextColor(dc, PALETTEINDEX(WORD(Palette.TextColour)));
    TextOut(dc, x, y, text.c_str(), length);
  } else {
    // The margins cover the shadow, offset by 4 and 3: a text of 100 by 16 clears 120 by 19.
    DWORD extent = GetTextExtent(dc, text.c_str(), length);
    DrawBox(dc, x, y, int16_t(LOWORD(extent) + 20), int16_t(HIWORD(extent) + 3));
  }
}
