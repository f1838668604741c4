/*
 * Makes brushes and hands them to the object registry: CreateSolidBrush registers a new one at
 * each call, while StockBrush makes a stock brush when it is first asked for and returns that same
 * one afterwards.
 */
#include "platform/gdi/dc.h"
#include "platform/gdi/object.h"

BrushObject* StockBrush(int which) {
  static BrushObject* brushes[NULL_BRUSH + 1] = {};
  // An index outside the stock brushes gets the white one.
  if (which < WHITE_BRUSH || which > NULL_BRUSH) which = WHITE_BRUSH;
  if (!brushes[which]) {
    static const BYTE greys[] = {255, 192, 128, 64, 0};
    auto brush = which == NULL_BRUSH
                     ? std::make_unique<BrushObject>(true, 0)
                     : std::make_unique<BrushObject>(
                           false, RGB(greys[which], greys[which], greys[which]));
    brush->stock = true;
    brushes[which] = static_cast<BrushObject*>(RegisterObject(std::move(brush)));
  }
  return brushes[which];
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  return RegisterObject(std::make_unique<BrushObject>(false, colour));
}
