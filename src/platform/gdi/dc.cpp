/*
 * Keeps the list of live device contexts and answers the calls that change or query them. GetDC
 * lists a context with stock objects and a clip, and ReleaseDC destroys it; in between, the handle
 * is a plain pointer that is looked up in the list before use, so a null or released one yields a
 * failure value. Clips are stored in display pixels and cut to the screen through DrawingClip.
 * Colours and sizes come from the one shared display.
 */
#include "platform/gdi/dc.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/report.h"

namespace {
WindowRectProvider windowRects = nullptr;

// Held by pointer so that a context keeps its address, which is its HDC, while the vector grows or
// loses others.
std::vector<std::unique_ptr<DeviceContext>>& Contexts() {
  static std::vector<std::unique_ptr<DeviceContext>> contexts;
  return contexts;
}

ClipBox Intersect(ClipBox a, ClipBox b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

ClipBox ScreenBox() { return {0, 0, TheDisplay().screen.Width(), TheDisplay().screen.Height()}; }
}  // namespace

void SetWindowRectProvider(WindowRectProvider provider) { windowRects = provider; }

DeviceContext* LiveDC(HDC dc) {
  if (!dc) return nullptr;
  // Only addresses are compared; `dc` is not read until it is found, so a stale handle can be
  // asked about.
  for (auto& c : Contexts())
    if (c.get() == dc) return dc;
  return nullptr;
}

bool IsSelectedAnywhere(const GdiObject* object) {
  for (auto& c : Contexts())
    if (c->pen == object || c->brush == object || c->font == object || c->palette == object)
      return true;
  return false;
}

// Cut to the screen at each call: a window may reach past its edge, and the surface does not check
// coordinates when it writes.
ClipBox DrawingClip(const DeviceContext& dc) {
  return dc.wholeScreen ? ScreenBox() : Intersect(dc.clip, ScreenBox());
}

uint8_t ColourIndex(COLORREF colour) {
  // A top byte of 1 means a table index in the low 16 bits: 0x01000007 gives 7, but 0x01000032 is
  // 50, past the palette's entries, and gives 0. Other references go by RGB, which may use up a
  // free entry.
  if ((colour >> 24) == 0x01) {
    DWORD index = colour & 0xFFFF;
    return index < DWORD(PaletteEntries) ? uint8_t(index) : 0;
  }
  return TheDisplay().table.IndexForRGB({GetRValue(colour), GetGValue(colour), GetBValue(colour)});
}

COLORREF ShownColour(uint8_t index) {
  const RGBColour& c = TheDisplay().table[index];
  return RGB(c.r, c.g, c.b);
}

HDC GetDC(HWND window) {
  auto dc = std::make_unique<DeviceContext>();
  dc->window = window;
  ClipBox box = ScreenBox();
  if (window && windowRects) {
    RECT r;
    if (!windowRects(window, r)) return nullptr;
    box = {r.left, r.top, r.right, r.bottom};
    dc->wholeScreen = false;
  }
  dc->originX = box.left;
  dc->originY = box.top;
  dc->clip = box;
  dc->pen = StockPen(BLACK_PEN);
  dc->brush = StockBrush(WHITE_BRUSH);
  dc->font = StockFont(SYSTEM_FONT);
  dc->palette = StockPalette();
  Contexts().push_back(std::move(dc));
  return Contexts().back().get();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return 0;  // ERROR
  // DrawingClip gives a whole-screen context its present size, which is fixed from here on. With
  // the origin at (100, 50), left 10 and top 10 become 110 and 60. Repeated calls can only shrink
  // the clip.
  dc->clip = Intersect(DrawingClip(*dc), {dc->originX + left, dc->originY + top,
                                          dc->originX + right, dc->originY + bottom});
  dc->wholeScreen = false;
  return dc->clip.Empty() ? 1 : 2;  // NULLREGION, SIMPLEREGION
}

int ReleaseDC(HWND, HDC dc) {
  auto& contexts = Contexts();
  auto it = std::find_if(contexts.begin(), contexts.end(),
                         [dc](const std::unique_ptr<DeviceContext>& c) { return c.get() == dc; });
  if (it == contexts.end()) return 0;
  // Frees the context alone; the objects selected into it were only pointed to.
  contexts.erase(it);
  return 1;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc || !IsLiveObject(object)) return nullptr;
  GdiObject* previous = nullptr;
  switch (object->kind) {
    case GdiKind::Pen:
      previous = dc->pen;
      dc->pen = static_cast<PenObject*>(object);
      break;
    case GdiKind::Brush:
      previous = dc->brush;
      dc->brush = static_cast<BrushObject*>(object);
      break;
    case GdiKind::Font:
      previous = dc->font;
      dc->font = static_cast<FontObject*>(object);
      break;
    case GdiKind::Palette:
      ReportUnsupported("SelectObject", "palettes are selected with SelectPalette");
      return nullptr;
  }
  return previous;
}

DWORD MoveTo(HDC hdc, int x, int y) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return 0;
  // x goes in the low word and y in the high one: (3, 2) comes back as 0x00020003. Positions keep
  // 16 bits, so an x of 70000 is stored as 4464.
  DWORD previous = MAKELONG(WORD(dc->positionX), WORD(dc->positionY));
  dc->positionX = int16_t(x);
  dc->positionY = int16_t(y);
  return previous;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return 0;
  UINT previous = dc->textAlign;
  dc->textAlign = align;
  return previous;
}

COLORREF SetTextColor(HDC hdc, COLORREF colour) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->textColour;
  dc->textColour = colour;
  return previous;
}

COLORREF SetBkColor(HDC hdc, COLORREF colour) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF previous = dc->bkColour;
  dc->bkColour = colour;
  return previous;
}

int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    ReportUnsupported("SetBkMode", "modes other than TRANSPARENT and OPAQUE");
    return 0;
  }
  int previous = dc->bkMode;
  dc->bkMode = mode;
  return previous;
}

int GetDeviceCaps(HDC hdc, int index) {
  // The context only has to be live; the answers are the display's, the same for every context.
  if (!LiveDC(hdc)) return 0;
  switch (index) {
    case BITSPIXEL:
      return TheDisplay().bitsPerPixel;
    case HORZRES:
      return TheDisplay().screen.Width();
    case VERTRES:
      return TheDisplay().screen.Height();
    default:
      ReportUnsupported("GetDeviceCaps", ("index " + std::to_string(index)).c_str());
      return 0;
  }
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return TheDisplay().screen.Width();
    case SM_CYSCREEN:
      return TheDisplay().screen.Height();
    default:
      ReportUnsupported("GetSystemMetrics", ("index " + std::to_string(index)).c_str());
      return 0;
  }
}
