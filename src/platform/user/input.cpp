// Input from the backend and the focus: which window each mouse event, key
// and character reaches; the cursor.
#include <algorithm>
#include <iterator>

#include "platform/backend/backend.h"
#include "platform/gdi/display.h"
#include "platform/user/window.h"

namespace {

struct InputState {
  HWND focus = nullptr;
  HWND pressTarget = nullptr;  // the window that took the last button press
  POINT cursor;
  bool cursorKnown = false;
  bool keysDown[256] = {};
  // A character typed by a key goes where that key went, as TranslateMessage
  // sends it: the key that wakes the saver does not type into the dialog it opens.
  HWND charTarget = nullptr;
  WPARAM charKey = 0;
  HCURSOR cursorShape = reinterpret_cast<HCURSOR>(1);
  HWND sysModal = nullptr;
};
InputState state;

bool Contains(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Input goes nowhere when the window or an ancestor is disabled (a modal dialog is up).
bool AcceptsInput(HWND w) {
  for (HWND p = w; p; p = ParentOfChild(p))
    if (!p->enabled || !p->visible) return false;
  return true;
}

// The window under a screen point: later windows lie above earlier ones, and
// children above their parents.
HWND WindowAt(int x, int y) {
  const auto& windows = AllWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HWND w = it->get();
    if (Contains(w->rect, x, y) && IsWindowShown(w) &&
        SendMessage(w, WM_NCHITTEST, 0, LPARAM(MAKELONG(WORD(x), WORD(y)))) != HTTRANSPARENT)
      return w;
  }
  return nullptr;
}

// While a window is disabled by a modal loop, input goes to the modal window instead.
HWND ActiveTopLevel() {
  const auto& windows = AllWindows();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HWND w = it->get();
    if (!(w->style & WS_CHILD) && w->visible && AcceptsInput(w)) return w;
  }
  return nullptr;
}

LPARAM ClientPoint(HWND w, int x, int y) {
  RECT r = ClientRectOnScreen(w);
  return LPARAM(MAKELONG(WORD(int16_t(x - r.left)), WORD(int16_t(y - r.top))));
}

}  // namespace

HWND KeyboardMessageTarget(const MSG& m) {
  if (m.message == WM_CHAR && state.charTarget && IsWindow(state.charTarget))
    return state.charTarget;
  return state.focus && AcceptsInput(state.focus) ? state.focus : ActiveTopLevel();
}

void TakeKeyboardMessage(const MSG& m, HWND target) {
  const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
  if (down || up) state.keysDown[m.wParam & 0xFF] = down;
  if (down) {
    state.charTarget = target;
    state.charKey = m.wParam;
  } else if (up && m.wParam == state.charKey) {
    state.charTarget = nullptr;
  }
}

void DropFocusWithin(HWND w) {
  if (state.focus && IsChildOf(state.focus, w)) state.focus = nullptr;
}

void ForgetInputWindow(HWND w) {
  DropFocusWithin(w);
  if (state.pressTarget == w) state.pressTarget = nullptr;
}

void ResetInput() { state = {}; }

HWND SetFocus(HWND w) {
  HWND old = state.focus;
  if (w && !IsWindow(w)) return old;
  if (old == w) return old;
  state.focus = w;
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
  if (w) SendMessage(w, WM_SETFOCUS, 0, 0);
  return old;
}

HWND GetFocus() { return state.focus; }

BOOL GetCursorPos(POINT& p) {
  // The last position input reported; before any, the display's own.
  p = !state.cursorKnown && HasBackend() ? TheBackend().CursorPos() : state.cursor;
  return TRUE;
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = state.cursorShape;
  state.cursorShape = c;
  if (HasBackend() && (old == nullptr) != (c == nullptr)) TheBackend().SetCursorVisible(c != nullptr);
  return old;
}

HWND SetSysModalWindow(HWND w) {
  HWND old = state.sysModal;
  state.sysModal = w;
  if (HasBackend() && (old == nullptr) != (w == nullptr)) TheBackend().GrabInput(w != nullptr);
  return old;
}

void DeliverMouseMove(int x, int y, bool held, bool appearing) {
  state.cursor = {int16_t(x), int16_t(y)};
  state.cursorKnown = true;
  HWND target = WindowAt(x, y);
  if (!target && held) target = ActiveTopLevel();
  if (!target || !AcceptsInput(target)) return;
  PostMessage(target, WM_MOUSEMOVE, appearing ? MK_APPEARING : 0, ClientPoint(target, x, y));
}

void DeliverButton(int button, bool down, bool held) {
  static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  if (button < 0 || button > 2) return;
  const POINT at = state.cursor;
  HWND target = down ? WindowAt(at.x, at.y) : state.pressTarget;
  if (!down && !IsWindow(target)) target = WindowAt(at.x, at.y);
  if (!target && held) target = ActiveTopLevel();
  if (!target || !AcceptsInput(target)) return;
  if (down) state.pressTarget = target;
  PostMessage(target, down ? downs[button] : ups[button], 0, ClientPoint(target, at.x, at.y));
}

void DeliverKey(uint16_t vk, bool down, bool alt) {
  UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  QueueMessage({KeyboardTarget, message, vk, alt ? LPARAM(0x20000000) : 0});
}

void DeliverChar(uint8_t c) { QueueMessage({KeyboardTarget, WM_CHAR, c, 0}); }

int16_t GetKeyState(int vk) { return state.keysDown[vk & 0xFF] ? int16_t(0x8000) : int16_t(0); }

void DeliverClose() {
  // The first top-level window is the main window; closing it ends the run.
  for (auto& w : AllWindows())
    if (!(w->style & WS_CHILD) && !w->parent) {
      // A modal window above it is closed first, so its loop ends before the
      // main window goes.
      HWND active = ActiveTopLevel();
      if (active && active != w.get()) PostMessage(active, WM_CLOSE, 0, 0);
      PostMessage(w.get(), WM_CLOSE, 0, 0);
      return;
    }
  PostQuitMessage(0);
}

void DeliverDisplayChange() {
  const Display& display = TheDisplay();
  const LPARAM size = LPARAM(MAKELONG(WORD(display.screen.Width()), WORD(display.screen.Height())));
  for (auto& w : AllWindows())
    if (!(w->style & WS_CHILD)) PostMessage(w.get(), WM_DISPLAYCHANGE, WPARAM(display.bitsPerPixel), size);
}

void DeliverWindowClose() {
  if (HWND active = ActiveTopLevel())
    PostMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
  else
    PostQuitMessage(0);
}
