// The "Static" class: text aligned left, centred or right over as many lines
// as it takes, and icons.
#include <memory>

#include "platform/user/control_paint.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/window.h"

namespace {

// Per-window state. The icon is only pointed to; it belongs to the resources.
struct StaticState : ControlState {
  const IconImage* icon = nullptr;
};

DWORD Kind(HWND h) { return GetWindowStyle(h) & SS_TYPEMASK; }

LRESULT StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_CREATE has stored the state, so the cases that use it test it first.
  auto* s = WindowExtraAs<StaticState>(h);
  switch (message) {
    case WM_CREATE: {
      auto state = std::make_shared<StaticState>();
      if (Kind(h) == SS_ICON) {
        // An icon control takes the icon's size, whatever the template says.
        state->icon = FindIconResource(GetWindowTextString(h));
        if (state->icon) {
          const int border = (GetWindowStyle(h) & WS_BORDER) ? 1 : 0;
          // The border takes one pixel on each side: a 32 by 32 icon with WS_BORDER makes a window
          // of 34 by 34. The position stays as the template gave it.
          SetWindowPos(h, nullptr, 0, 0, state->icon->width + 2 * border,
                       state->icon->height + 2 * border, SWP_NOMOVE | SWP_NOZORDER);
        }
      }
      SetWindowExtra(h, std::move(state));
      return 0;
    }
    case WM_SETFONT:
      if (s) s->font = reinterpret_cast<HFONT>(lParam);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT: {
      if (!s) return 0;
      HDC dc = BeginControlPaint(h);
      int w, ht;
      ClientSize(h, w, ht);
      // The whole client area is filled first, so a shorter text or a missing icon leaves nothing
      // of the old picture behind.
      FillBox(dc, 0, 0, w, ht, look::Window);
      const int border = (GetWindowStyle(h) & WS_BORDER) ? 1 : 0;
      if (border) FrameBox(dc, 0, 0, w, ht, look::Frame);
      if (Kind(h) == SS_ICON) {
        if (s->icon) DrawIcon(dc, border, border, *s->icon);
      } else {
        const TextAlign align = Kind(h) == SS_CENTER  ? TextAlign::Centre
                                : Kind(h) == SS_RIGHT ? TextAlign::Right
                                                      : TextAlign::Left;
        // The text is fetched afresh on each paint and wrapped to the width inside the border.
        // SS_NOPREFIX turns off the special reading of & in it.
        DrawTextBlock(dc, border, border, w - 2 * border, GetWindowTextString(h), align,
                      IsWindowEnabled(h) ? look::Text : look::GreyText,
                      !(GetWindowStyle(h) & SS_NOPREFIX));
      }
      ReleaseDC(h, dc);
      return 0;
    }
    case WM_ENABLE:
      // The text colour depends on the enabled state, so a change needs a repaint.
      InvalidateWindow(h);
      return 0;
    default:
      return DefWindowProc(h, message, wParam, lParam);
  }
}

}  // namespace

void RegisterStaticClass() {
  RegisterControlClass("Static", StaticProc);
}
