/*
 * Measures and draws runs of single-byte characters in a device context's font. Both calls resolve
 * the handle first and add up glyph advances through the same helper, so the width a caller
 * measures is the width of the cell that is drawn. Drawing shifts the cell for alignment, cuts it
 * to the clip, fills it when the background is opaque and then sets the glyph pixels on the screen
 * surface.
 */
#include <algorithm>

#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"
#include "platform/report.h"

namespace {
int TextWidth(FontObject& font, const char* text, int length) {
  int width = 0;
  for (int i = 0; i < length; ++i) width += font.GlyphFor(uint8_t(text[i])).advance;
  return width;
}
}  // namespace

DWORD GetTextExtent(HDC hdc, const char* text, int length) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc || !text || length < 0) return 0;
  FontObject& font = *dc->font;
  if (!font.face) return 0;
  return MAKELONG(WORD(TextWidth(font, text, length)), WORD(font.height));
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int length) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc || !text || length < 0) return FALSE;
  FontObject& font = *dc->font;
  if (!font.face) return TRUE;
  if (dc->textAlign & 1) ReportUnsupported("TextOut", "TA_UPDATECP alignment");

  // The cell: the text's advance widths across, the font's cell height down.
  const int width = TextWidth(font, text, length);
  // Only the low 16 bits of a coordinate count, read as signed: x = 65535 becomes -1 before the
  // origin is added.
  int left = int16_t(x) + dc->originX, top = int16_t(y) + dc->originY;
  // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared whole; left alignment
  // matches neither case and moves nothing.
  switch (dc->textAlign & TA_CENTER) {
    case TA_RIGHT:
      left -= width;
      break;
    case TA_CENTER:
      left -= width / 2;
      break;
  }
  switch (dc->textAlign & TA_BASELINE) {
    case TA_BOTTOM:
      top -= font.height;
      break;
    case TA_BASELINE:
      top -= font.ascent;
      break;
  }
  // Glyphs that reach past the cell are cut at it, so the cell is all a text covers.
  const ClipBox screenClip = DrawingClip(*dc);
  const ClipBox clip{std::max(screenClip.left, left), std::max(screenClip.top, top),
                     std::min(screenClip.right, left + width),
                     std::min(screenClip.bottom, top + font.height)};
  if (clip.Empty()) return TRUE;
  Surface& surface = TheDisplay().screen;
  if (dc->bkMode == OPAQUE) {
    uint8_t background = ColourIndex(dc->bkColour);
    for (int row = clip.top; row < clip.bottom; ++row)
      RasterSpan(surface, clip, row, clip.left, clip.right - 1, background);
  }
  Surface::Plotter<> ink(surface, ColourIndex(dc->textColour));
  // Glyph rows hang from the baseline: with baseline 20 and g.top 9, the first row lands on 11.
  const int baseline = top + font.ascent;
  int pen = left;
  for (int i = 0; i < length; ++i) {
    const Glyph& g = font.GlyphFor(uint8_t(text[i]));
    for (int gy = 0; gy < g.height; ++gy) {
      int py = baseline - g.top + gy;
      if (py < clip.top || py >= clip.bottom) continue;
      for (int gx = 0; gx < g.width; ++gx) {
        int px = pen + g.left + gx;
        if (g.bits[size_t(gy) * g.width + gx] && px >= clip.left && px < clip.right)
          ink.Set(px, py);
      }
    }
    pen += g.advance;
  }
  return TRUE;
}
