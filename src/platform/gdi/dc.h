#pragma once
// Device contexts: where a context draws (origin and clip on the display) and
// the objects and text settings it holds.
#include <cstdint>

#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/object.h"

// A rectangle in display pixels, right and bottom excluded.
struct ClipBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool Empty() const { return left >= right || top >= bottom; }
};

struct DeviceContext {
  HWND window = nullptr;
  int originX = 0, originY = 0;  // display position of the context's (0, 0)
  ClipBox clip;                  // in display pixels
  bool wholeScreen = true;       // the clip follows the screen, whatever its size
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  FontObject* font = nullptr;
  PaletteObject* palette = nullptr;
  int16_t positionX = 0, positionY = 0;  // current position, in the context's coordinates
  int bkMode = OPAQUE;
  COLORREF textColour = RGB(0, 0, 0);
  COLORREF bkColour = RGB(255, 255, 255);
  UINT textAlign = TA_LEFT | TA_TOP;
};

// The user layer tells where a window lies on the screen; without a provider
// every window covers the whole screen.
using WindowRectProvider = bool (*)(HWND, RECT&);
void SetWindowRectProvider(WindowRectProvider provider);

// The context if it is live, else nullptr.
DeviceContext* LiveDC(HDC dc);
// True when some live context holds the object.
bool IsSelectedAnywhere(const GdiObject* object);

// The context's clip as it applies to the display now.
ClipBox DrawingClip(const DeviceContext& dc);

// The display table entry a colour reference draws with.
uint8_t ColourIndex(COLORREF colour);
// The colour reference of what a table entry shows now.
COLORREF ShownColour(uint8_t index);
