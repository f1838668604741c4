// Painting: what needs painting, the paint requests, and the default window
// procedure, whose work is mostly painting (erasing, repainting what lies above).
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/window.h"

namespace {

// The default answer to WM_PAINT: erase, then ask for repaints of the children and of overlapping
// windows above, which the erasing has drawn over. Those repaints come as later WM_PAINT messages.
LRESULT DefaultPaint(HWND w) {
  SendMessage(w, WM_ERASEBKGND, 0, 0);
  for (HWND child : ChildWindows(w)) InvalidateWindow(child);
  // Drawing knows nothing of overlapping windows: what lies above the
  // erased area paints itself again.
  if (!(w->style & WS_CHILD)) {
    // AllWindows is taken as ordered from bottom to top: windows met after w lie above it.
    bool above = false;
    for (auto& other : AllWindows()) {
      if (other.get() == w) {
        above = true;
      } else if (above && !(other->style & WS_CHILD) && other->visible &&
                 Overlap(other->rect, w->paintingRect)) {
        InvalidateWindow(other.get());
      }
    }
  }
  return 0;
}

// Answers 1 when it filled the area and 0 when the class has no background handled here, in which
// case nothing is drawn.
LRESULT EraseBackground(HWND w) {
  const WNDCLASS* c = ClassOf(w);
  if (!c) return 0;
  COLORREF colour;
  if (c->systemWindowBackground)
    colour = RGB(255, 255, 255);
  else if (c->hbrBackground == GetStockObject(BLACK_BRUSH))
    colour = RGB(0, 0, 0);
  else
    return 0;
  // Only the part that needs painting is erased.
  HDC dc = GetDC(w);
  const RECT r = ClientRectOnScreen(w);
  const RECT& p = w->paintingRect;
  HBRUSH brush = CreateSolidBrush(colour);
  // Rectangle draws its outline with the pen, so the pen has the brush's colour to leave no
  // visible edge.
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // paintingRect is in screen coordinates and the DC in client ones: with the client area starting
  // at 100, a left edge of 120 becomes 20.
  Rectangle(dc, p.left - r.left, p.top - r.top, p.right - r.left, p.bottom - r.top);
  // The old objects go back first, because a pen or brush must not be deleted while selected into
  // a DC.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  ReleaseDC(w, dc);
  DeleteObject(pen);
  DeleteObject(brush);
  return 1;
}

}  // namespace

void InvalidateWindow(HWND w) {
  if (IsWindow(w)) InvalidateScreenRect(w, w->rect);
}

void InvalidateScreenRect(HWND w, const RECT& r) {
  if (!IsWindow(w)) return;
  // With no request pending, paintRect is left over from an earlier one and is replaced. Otherwise
  // it grows to enclose both: (0,0,10,10) and (50,50,60,60) give (0,0,60,60).
  if (!w->needsPaint) {
    w->paintRect = r;
  } else {
    w->paintRect.left = std::min(w->paintRect.left, r.left);
    w->paintRect.top = std::min(w->paintRect.top, r.top);
    w->paintRect.right = std::max(w->paintRect.right, r.right);
    w->paintRect.bottom = std::max(w->paintRect.bottom, r.bottom);
  }
  w->needsPaint = true;
}

// Answers one window's request at a time. A window that is not shown keeps its request until it
// is.
bool NextPaintMessage(MSG& msg, bool remove) {
  for (auto& w : AllWindows())
    if (w->needsPaint && IsWindowShown(w.get())) {
      msg = {w.get(), WM_PAINT, 0, 0};
      if (remove) {
        w->needsPaint = false;
        // The area is moved to paintingRect for the procedure to use, so an invalidation made
        // while painting starts a fresh request and doesn't alter the current area.
        w->paintingRect = w->paintRect;
      }
      return true;
    }
  return false;
}

LRESULT DefWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(w);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(w, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT:
      return DefaultPaint(w);
    case WM_ERASEBKGND:
      return EraseBackground(w);
    case WM_GETTEXT: {
      // lParam carries a char* in this port; wParam is the buffer size, zero included.
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      // One byte is kept for the terminator: a title of 7 characters and a buffer of 5 copy 4 and
      // answer 4.
      const size_t n = std::min<size_t>(w->title.size(), size_t(wParam) - 1);
      w->title.copy(buffer, n);
      buffer[n] = '\0';
      return LRESULT(n);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(w->title.size());
    case WM_SETTEXT:
      SetWindowText(w, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return TRUE;
    default:
      return 0;
  }
}
