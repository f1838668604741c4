
/*
 * Makes pens and hands them to the object registry, which owns them. Stock pens are made once and
 * shared; CreatePen registers a new one per call.
 */
#include "platform/gdi/dc.h"
#include "platform/gdi/object.h"
#include "platform/report.h"

PenObject* StockPen(int which) {
  static PenObject* black = nullptr;
  static PenObject* white = nullptr;
  static PenObject* none = nullptr;
  auto make = [](int style, COLORREF colour) {
    auto pen = std::make_unique<PenObject>(style, colour);
    pen->stock = true;
    return static_cast<PenObject*>(RegisterObject(std::move(pen)));
  };
  switch (which) {
    case WHITE_PEN:
      // The static pointer stays valid because DeleteObject leaves objects marked stock in the
      // registry.
      return white ? white : (white = make(PS_SOLID, RGB(255, 255, 255)));
    case NULL_PEN:
      return none ? none : (none = make(PS_NULL, 0));
    default:
      return black ? black : (black = make(PS_SOLID, RGB(0, 0, 0)));
  }
}

HPEN CreatePen(int style, int width, COLORREF colour) {
  if (style != PS_SOLID && style != PS_NULL) {
    ReportUnsupported("CreatePen", "styles other than PS_SOLID and PS_NULL; drawing solid");
    style = PS_SOLID;
  }
  // The width is not stored; a request for 3 is reported and yields the same pen as 1.
  if (width > 1) ReportUnsupported("CreatePen", "widths above 1; drawing 1 pixel wide");
  return RegisterObject(std::make_unique<PenObject>(style, colour));
}
