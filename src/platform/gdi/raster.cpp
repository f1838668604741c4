#include "platform/gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }
int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }

// The box of Rectangle, Ellipse and Arc in display pixels: columns left..right-1,
// rows top..bottom-1, with reversed edges swapped as Windows does.
struct Box {
  int left, top, right, bottom;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

Box DeviceBox(const DeviceContext& dc, int left, int top, int right, int bottom) {
  int l = int16_t(left), t = int16_t(top), r = int16_t(right), b = int16_t(bottom);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return {l + dc.originX, t + dc.originY, r + dc.originX, b + dc.originY};
}

bool PenDraws(const DeviceContext& dc) { return dc.pen->style != PS_NULL; }
bool BrushPaints(const DeviceContext& dc) { return !dc.brush->hollow; }

// One row of an ellipse: the pixels whose centres lie inside the ellipse
// inscribed in the box. Empty when first > last.
struct Span {
  int first = 0, last = -1;
  bool Empty() const { return first > last; }
};

// Offsets are measured in half pixels from the box centre, so that odd and even
// sizes are both exact: a pixel centre at column x lies at 2x + 1 - (2 left + W).
Span EllipseRow(const Box& box, int y) {
  if (y < box.top || y >= box.bottom) return {};
  using Wide = __int128;
  const Wide w = box.Width(), h = box.Height();
  const Wide ey = Wide(2) * (y - box.top) + 1 - h;
  const Wide limit = w * w * (h * h - ey * ey);  // ex^2 h^2 <= limit
  const Wide h2 = h * h;
  int64_t e = int64_t(std::sqrt(double(limit) / double(h2)));
  while (Wide(e + 1) * (e + 1) * h2 <= limit) ++e;
  while (e > 0 && Wide(e) * e * h2 > limit) --e;
  // ex has the parity of W - 1.
  if (((e - (box.Width() - 1)) & 1) != 0) --e;
  if (e < 0) return {};
  int64_t twiceCentre = 2 * int64_t(box.left) + box.Width() - 1;
  return {int((twiceCentre - e) / 2), int((twiceCentre + e) / 2)};
}

// The outline of a row: the pixels of its span that have a neighbour (sideways,
// above or below) outside the ellipse. The rest of the span is the inside.
struct RowParts {
  Span span, inside;
};

RowParts EllipseRowParts(const Box& box, int y) {
  RowParts parts;
  parts.span = EllipseRow(box, y);
  if (parts.span.Empty()) return parts;
  Span above = EllipseRow(box, y - 1), below = EllipseRow(box, y + 1);
  if (above.Empty() || below.Empty()) return parts;
  parts.inside.first = std::max({parts.span.first + 1, above.first, below.first});
  parts.inside.last = std::min({parts.span.last - 1, above.last, below.last});
  return parts;
}

template <class Plot>
void ForEachOutlinePixel(const Box& box, const ClipBox& clip, Plot plot) {
  int y0 = std::max(box.top, clip.top), y1 = std::min(box.bottom, clip.bottom);
  for (int y = y0; y < y1; ++y) {
    RowParts parts = EllipseRowParts(box, y);
    if (parts.span.Empty()) continue;
    auto run = [&](int a, int b) {
      for (int x = std::max(a, clip.left); x <= b && x < clip.right; ++x) plot(x, y);
    };
    if (parts.inside.Empty()) {
      run(parts.span.first, parts.span.last);
    } else {
      run(parts.span.first, parts.inside.first - 1);
      run(parts.inside.last + 1, parts.span.last);
    }
  }
}

// Angles for Arc, with y turned upwards so that counter-clockwise is as seen on screen.
struct Vec {
  int64_t x, y;
};
int64_t Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
int64_t Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
bool IsZero(Vec v) { return v.x == 0 && v.y == 0; }

// 0 when v lies in the half turn [0, pi) counter-clockwise from s, 1 in [pi, 2 pi).
int HalfTurn(Vec s, Vec v) {
  int64_t c = Cross(s, v);
  return (c > 0 || (c == 0 && Dot(s, v) > 0)) ? 0 : 1;
}

// True when going counter-clockwise from s, v comes no later than e.
bool NoLaterThan(Vec s, Vec v, Vec e) {
  int hv = HalfTurn(s, v), he = HalfTurn(s, e);
  if (hv != he) return hv < he;
  return Cross(v, e) >= 0;
}
}  // namespace

void RasterSpan(Surface& surface, const ClipBox& clip, int y, int x0, int x1, uint8_t colour) {
  if (y < clip.top || y >= clip.bottom) return;
  const int first = std::max(x0, clip.left), last = std::min(x1, clip.right - 1);
  if (first <= last) surface.SetSpan(y, first, last, colour);
}

void RasterLine(Surface& surface, const ClipBox& clip, int x0, int y0, int x1, int y1,
                uint8_t colour) {
  const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Work along the major axis m, the minor axis n follows.
  const int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  const int64_t dm = xMajor ? dx : dy, dn = xMajor ? dy : dx;
  const int64_t b = std::llabs(dm), a = std::llabs(dn), sm = Sign(dm), sn = Sign(dn);
  if (b == 0) return;
  const int64_t mLo = xMajor ? clip.left : clip.top, mHi = (xMajor ? clip.right : clip.bottom) - 1;
  const int64_t nLo = xMajor ? clip.top : clip.left, nHi = (xMajor ? clip.bottom : clip.right) - 1;

  // Pixel i is (m0 + i sm, n0 + q(i) sn) with q(i) = floor((2 i a + b) / (2 b)).
  // Rather than walk off-surface pixels, solve for the range of i on the surface.
  int64_t iLo = 0, iHi = b - 1;
  if (sm > 0) {
    iLo = std::max(iLo, mLo - m0);
    iHi = std::min(iHi, mHi - m0);
  } else {
    iLo = std::max(iLo, m0 - mHi);
    iHi = std::min(iHi, m0 - mLo);
  }
  const int64_t qLo = sn >= 0 ? nLo - n0 : n0 - nHi;
  const int64_t qHi = sn >= 0 ? nHi - n0 : n0 - nLo;
  if (a == 0) {
    if (qLo > 0 || qHi < 0) return;
  } else {
    iLo = std::max(iLo, CeilDiv(2 * b * qLo - b, 2 * a));            // q(i) >= qLo
    iHi = std::min(iHi, CeilDiv(2 * b * (qHi + 1) - b, 2 * a) - 1);  // q(i) <= qHi
  }
  if (iLo > iHi) return;

  // The integer Bresenham walk, started at iLo with its exact error term.
  int64_t numerator = 2 * iLo * a + b;
  int64_t q = numerator / (2 * b), r = numerator % (2 * b);
  // Both coordinates are on the surface from here on: plain ints, stepped.
  const int stepM = int(sm), stepN = int(sn);
  const int64_t a2 = 2 * a, b2 = 2 * b;
  auto walk = [&](auto plotAt) {
    int m = int(m0 + iLo * sm), n = int(n0 + q * sn);
    for (int64_t i = iLo; i <= iHi; ++i) {
      plotAt(m, n);
      m += stepM;
      r += a2;
      if (r >= b2) {
        r -= b2;
        n += stepN;
      }
    }
  };
  Surface::Plotter<true> plot(surface, colour);
  if (xMajor)
    walk([&](int m, int n) { plot.Set(m, n); });
  else
    walk([&](int m, int n) { plot.Set(n, m); });
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  const int16_t x1 = int16_t(x), y1 = int16_t(y);
  if (PenDraws(*dc)) {
    RasterLine(TheDisplay().screen, DrawingClip(*dc), dc->positionX + dc->originX,
               dc->positionY + dc->originY, x1 + dc->originX, y1 + dc->originY,
               ColourIndex(dc->pen->colour));
  }
  dc->positionX = x1;
  dc->positionY = y1;
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  int px = int16_t(x) + dc->originX, py = int16_t(y) + dc->originY;
  if (!DrawingClip(*dc).Contains(px, py)) return CLR_INVALID;
  uint8_t index = ColourIndex(colour);
  TheDisplay().screen.Set(px, py, index);
  return ShownColour(index);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return CLR_INVALID;
  int px = int16_t(x) + dc->originX, py = int16_t(y) + dc->originY;
  if (!DrawingClip(*dc).Contains(px, py)) return CLR_INVALID;
  return ShownColour(TheDisplay().screen.At(px, py));
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = LiveDC(hdc);
  BrushObject* b = AsBrush(brush);
  if (!dc || !rect || !b) return 0;
  if (b->hollow) return 1;
  Box box = DeviceBox(*dc, rect->left, rect->top, rect->right, rect->bottom);
  ClipBox clip = DrawingClip(*dc);
  uint8_t fill = ColourIndex(b->colour);
  for (int y = std::max(box.top, clip.top); y < box.bottom && y < clip.bottom; ++y)
    RasterSpan(TheDisplay().screen, clip, y, box.left, box.right - 1, fill);
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  Box box = DeviceBox(*dc, left, top, right, bottom);
  if (box.Width() <= 0 || box.Height() <= 0) return TRUE;
  Surface& s = TheDisplay().screen;
  ClipBox clip = DrawingClip(*dc);
  int l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
  if (BrushPaints(*dc)) {
    uint8_t fill = ColourIndex(dc->brush->colour);
    for (int y = std::max(t + 1, clip.top); y <= b - 1 && y < clip.bottom; ++y)
      RasterSpan(s, clip, y, l + 1, r - 1, fill);
  }
  if (PenDraws(*dc)) {
    uint8_t pen = ColourIndex(dc->pen->colour);
    RasterSpan(s, clip, t, l, r, pen);
    RasterSpan(s, clip, b, l, r, pen);
    for (int y = std::max(t + 1, clip.top); y <= b - 1 && y < clip.bottom; ++y) {
      RasterSpan(s, clip, y, l, l, pen);
      RasterSpan(s, clip, y, r, r, pen);
    }
  }
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  Box box = DeviceBox(*dc, left, top, right, bottom);
  if (box.Width() <= 0 || box.Height() <= 0) return TRUE;
  Surface& s = TheDisplay().screen;
  ClipBox clip = DrawingClip(*dc);
  if (BrushPaints(*dc)) {
    uint8_t fill = ColourIndex(dc->brush->colour);
    int y0 = std::max(box.top, clip.top), y1 = std::min(box.bottom, clip.bottom);
    for (int y = y0; y < y1; ++y) {
      RowParts parts = EllipseRowParts(box, y);
      RasterSpan(s, clip, y, parts.inside.first, parts.inside.last, fill);
    }
  }
  if (PenDraws(*dc)) {
    uint8_t pen = ColourIndex(dc->pen->colour);
    Surface::Plotter<> plot(s, pen);
    ForEachOutlinePixel(box, clip, [&](int x, int y) { plot.Set(x, y); });
  }
  return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
         int yEnd) {
  DeviceContext* dc = LiveDC(hdc);
  if (!dc) return FALSE;
  Box box = DeviceBox(*dc, left, top, right, bottom);
  if (box.Width() <= 0 || box.Height() <= 0 || !PenDraws(*dc)) return TRUE;
  // Rays run from the box centre; offsets in half pixels, y upwards.
  const int64_t cx2 = 2 * int64_t(box.left) + box.Width();
  const int64_t cy2 = 2 * int64_t(box.top) + box.Height();
  auto ray = [&](int x, int y) {
    return Vec{2 * (int64_t(int16_t(x)) + dc->originX) - cx2,
               cy2 - 2 * (int64_t(int16_t(y)) + dc->originY)};
  };
  Vec s = ray(xStart, yStart), e = ray(xEnd, yEnd);
  if (IsZero(s)) s = {1, 0};
  if (IsZero(e)) e = s;
  // Start and end on one ray: the whole ellipse, as on Windows.
  const bool whole = Cross(s, e) == 0 && Dot(s, e) > 0;
  Surface& surface = TheDisplay().screen;
  Surface::Plotter<> plot(surface, ColourIndex(dc->pen->colour));
  ForEachOutlinePixel(box, DrawingClip(*dc), [&](int x, int y) {
    Vec v{2 * int64_t(x) + 1 - cx2, cy2 - (2 * int64_t(y) + 1)};
    if (whole || IsZero(v) || NoLaterThan(s, v, e)) plot.Set(x, y);
  });
  return TRUE;
}
