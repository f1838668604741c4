// A scene of every primitive against a reference image a person has looked at.
#include <cmath>

#include "gdi_fixture.h"
#include "support/reference_picture.h"

namespace {
const char* const Reference = "tests/platform/gdi/scene.png";

// Version, count and entries follow each other as in a LOGPALETTE, with space for 50 entries.
// Those left unset are black.
struct Record {
  WORD version = 0x300, count = 50;
  PALETTEENTRY entries[50] = {};
};

void DrawScene(HDC dc) {
  Record r;
  r.entries[1] = {239, 207, 63, PC_RESERVED};
  r.entries[2] = {191, 159, 63, PC_RESERVED};
  r.entries[3] = {176, 128, 64, PC_RESERVED};
  // The ramp runs from (120, 240, 200) at entry 5 to (230, 108, 200) at entry 16, one colour for
  // each of the twelve spokes.
  for (int i = 5; i < 17; ++i)
    r.entries[i] = {BYTE(120 + 10 * (i - 5)), BYTE(240 - 12 * (i - 5)), 200, PC_RESERVED};
  HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&r));
  HPALETTE oldPalette = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, 0, 0, 160, 120);
  // The new pen is selected before the old one is deleted, since a selected object cannot be
  // deleted. Stock pens are left alone, as on the first call, which displaces the black pen.
  auto pen = [&](int index) {
    HGDIOBJ previous = SelectObject(dc, CreatePen(PS_SOLID, 1, PALETTEINDEX(WORD(index))));
    if (!previous->stock) DeleteObject(previous);
  };
  // A face: nested rings, notches, a fan of lines.
  const int cx = 110, cy = 60, radius = 45;
  // Each ring is three ellipses of equal height, with sides one pixel apart. For i = 0 the boxes
  // start at x = 64, 65 and 66. The black fill of each covers the inside of the one before.
  for (int i = 0; i < 8; ++i) {
    pen(i < 3 ? 1 : 2);
    for (int j = -1; j <= 1; ++j)
      Ellipse(dc, cx - radius + i + j, cy - radius + i, cx + radius - i - j + 1, cy + radius - i);
  }
  pen(0);
  // Each notch is three parallel lines. The end point is left out, so the right-hand one covers x
  // = 148 to 153.
  for (int d = -1; d <= 1; ++d) {
    MoveTo(dc, cx + radius - 7, cy + d);
    LineTo(dc, cx + radius - 1, cy + d);
    MoveTo(dc, cx + d, cy - radius + 1);
    LineTo(dc, cx + d, cy - radius + 7);
  }
  for (int k = 0; k < 12; ++k) {
    pen(5 + k);
    // Spokes are 30 degrees apart, clockwise from the top: k = 0 ends at (110, 30) and k = 3 at
    // (140, 60).
    double a = k * 3.14159265358979 / 6;
    MoveTo(dc, cx, cy);
    LineTo(dc, cx + int(std::lround(30 * std::sin(a))), cy - int(std::lround(30 * std::cos(a))));
  }
  // Arcs, a hollow ellipse, a small filled one.
  pen(1);
  // Runs counter-clockwise from 3 o'clock to 12, the upper right quarter. The next arc goes from
  // 12 round to 3, the other three quarters.
  Arc(dc, 5, 70, 45, 110, 45, 90, 25, 70);
  pen(3);
  Arc(dc, 8, 73, 42, 107, 25, 73, 42, 90);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  pen(16);
  Ellipse(dc, 48, 80, 61, 115);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Ellipse(dc, 40, 4, 51, 15);
  // Text: transparent with a shadow, and opaque.
  HFONT font = CreateFont(16, 16, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, PALETTEINDEX(3));
  // The shadow goes first so that the text lies over it. Transparent mode keeps the second
  // string's cell from covering the shadow.
  TextOut(dc, 4 + 4, 20 + 3, "12:34", 5);
  SetTextColor(dc, PALETTEINDEX(1));
  TextOut(dc, 4, 20, "12:34", 5);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(176, 176, 208));
  SetTextColor(dc, RGB(0, 0, 128));
  SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  TextOut(dc, 4, 45, "Kestrel", 7);
  SelectObject(dc, oldFont);
  DeleteObject(font);
  // Restoring the old pen displaces the last one made by the lambda, which nothing else would
  // delete.
  HGDIOBJ last = SelectObject(dc, oldPen);
  if (!last->stock) DeleteObject(last);
  SelectObject(dc, oldBrush);
  SelectPalette(dc, oldPalette, FALSE);
  DeleteObject(palette);
}
}  // namespace

TEST_F(GdiTest, SceneMatchesTheReferenceImage) {
  // Replaces the fixture's 64 by 48 display with one that the scene's 160 by 120 rectangle covers
  // exactly.
  Start(160, 120);
  DrawScene(dc_);
  EXPECT_TRUE(MatchesReference(Reference, TheDisplay()));
}
