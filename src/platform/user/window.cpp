#include "platform/user/window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/display.h"
#include "platform/gdi/gdi.h"

namespace {

struct ClassRecord {
  WNDCLASS wc;
};

std::map<std::string, ClassRecord> classes;
std::vector<std::unique_ptr<Window>> windows;  // creation order
std::deque<MSG> queue;
bool quitPosted = false;
int quitCode = 0;
HWND focus = nullptr;
HWND pressTarget = nullptr;  // the window that took the last button press
POINT cursor;
bool cursorKnown = false;
LoopHooks hooks;
MessageFilter messageFilter;
bool keysDown[256] = {};

// Keys and characters go to the window with the focus when they are taken
// from the queue, not when they come in: input that arrives together (Tab,
// then Enter) reaches the window each key finds, with the key state of its time.
HWND const KeyboardTarget = reinterpret_cast<HWND>(intptr_t(-2));
HWND ActiveTopLevel();
// A character typed by a key goes where that key went, as TranslateMessage
// sends it: the key that wakes the saver does not type into the dialog it opens.
HWND charTarget = nullptr;
WPARAM charKey = 0;

bool Contains(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

const ClassRecord* ClassOf(HWND w) {
  auto it = classes.find(w->className);
  return it == classes.end() ? nullptr : &it->second;
}

// A child lies inside its parent; a popup's parent is only its owner, which
// neither clips it nor takes its input.
HWND ParentOfChild(HWND w) { return (w->style & WS_CHILD) ? w->parent : nullptr; }

bool IsChildOf(HWND w, HWND ancestor) {
  for (HWND p = w; p; p = ParentOfChild(p))
    if (p == ancestor) return true;
  return false;
}

// Input goes nowhere when the window or an ancestor is disabled (a modal dialog is up).
bool AcceptsInput(HWND w) {
  for (HWND p = w; p; p = ParentOfChild(p))
    if (!p->enabled || !p->visible) return false;
  return true;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The window under a screen point: later windows lie above earlier ones, and
// children above their parents.
HWND WindowAt(int x, int y) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HWND w = it->get();
    if (Contains(w->rect, x, y) && IsWindowShown(w) &&
        SendMessage(w, WM_NCHITTEST, 0, LPARAM(MAKELONG(WORD(x), WORD(y)))) != HTTRANSPARENT)
      return w;
  }
  return nullptr;
}

bool WindowRect(HWND w, RECT& r) {
  if (!IsWindow(w)) return false;
  r = ClientRectOnScreen(w);
  return true;
}

}  // namespace

void FrameInsets(DWORD style, int& left, int& top, int& right, int& bottom) {
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = 4;
  else if (style & (WS_BORDER | WS_DLGFRAME))
    frame = (style & WS_DLGFRAME) ? 4 : 1;
  left = top = right = bottom = frame;
  if ((style & WS_CAPTION) == WS_CAPTION) top += 18;
}

RECT ClientRectOnScreen(HWND w) {
  RECT r = w->rect;
  if (w->style & WS_CHILD) return r;
  int l, t, rt, b;
  FrameInsets(w->style, l, t, rt, b);
  r.left = int16_t(r.left + l);
  r.top = int16_t(r.top + t);
  r.right = int16_t(std::max<int>(r.left, r.right - rt));
  r.bottom = int16_t(std::max<int>(r.top, r.bottom - b));
  return r;
}

BOOL RegisterClass(const WNDCLASS& wc) {
  if (classes.count(wc.lpszClassName)) return FALSE;
  classes[wc.lpszClassName] = {wc};
  SetWindowRectProvider(WindowRect);
  return TRUE;
}

bool IsClassRegistered(const std::string& name) { return classes.count(name) != 0; }

HWND CreateWindow(const std::string& className, const std::string& title, DWORD style, int x,
                  int y, int width, int height, HWND parent, int16_t id) {
  if (!classes.count(className)) return nullptr;
  auto w = std::make_unique<Window>();
  w->className = className;
  w->title = title;
  w->style = style;
  w->parent = parent;
  w->id = id;
  w->enabled = !(style & WS_DISABLED);
  int ox = 0, oy = 0;
  if ((style & WS_CHILD) && parent) {
    RECT pr = ClientRectOnScreen(parent);
    ox = pr.left;
    oy = pr.top;
  }
  w->rect = {int16_t(ox + x), int16_t(oy + y), int16_t(ox + x + width), int16_t(oy + y + height)};
  HWND h = w.get();
  windows.push_back(std::move(w));
  if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

BOOL IsWindow(HWND w) {
  if (!w) return FALSE;
  return std::any_of(windows.begin(), windows.end(), [w](const auto& p) { return p.get() == w; });
}

BOOL DestroyWindow(HWND w) {
  if (!IsWindow(w)) return FALSE;
  // Owned popups and children first, as Windows does.
  std::vector<HWND> owned;
  for (auto& other : windows)
    if (other->parent == w) owned.push_back(other.get());
  for (HWND other : owned) DestroyWindow(other);
  SendMessage(w, WM_DESTROY, 0, 0);
  if (!IsWindow(w)) return TRUE;
  const bool wasVisible = w->visible;
  const RECT area = w->rect;
  if (focus == w || (focus && IsChildOf(focus, w))) focus = nullptr;
  if (pressTarget == w) pressTarget = nullptr;
  std::erase_if(queue, [w](const MSG& m) { return m.hwnd == w; });
  std::erase_if(windows, [w](const auto& p) { return p.get() == w; });
  // What the window covered shows the background of the windows beneath it.
  if (wasVisible) {
    for (auto& other : windows) {
      if (other->visible && Overlap(other->rect, area) && !(other->style & WS_CHILD))
        InvalidateScreenRect(other.get(), area);
    }
  }
  return TRUE;
}

BOOL ShowWindow(HWND w, int command) {
  if (!IsWindow(w)) return FALSE;
  const bool was = w->visible;
  w->visible = command != SW_HIDE;
  if (w->visible && !was && !w->parent && HasBackend()) TheBackend().Show();
  if (w->visible) {
    w->style |= WS_VISIBLE;
    InvalidateWindow(w);
  } else {
    w->style &= ~WS_VISIBLE;
  }
  return was;
}

BOOL SetWindowPos(HWND w, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  if (!IsWindow(w)) return FALSE;
  // Above all other windows of the desktop: the backend's window is the one that must be.
  if (insertAfter == HWND_TOPMOST && HasBackend() && !w->parent) TheBackend().SetTopmost();
  RECT& r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    const int dx = x - r.left, dy = y - r.top;
    for (auto& other : windows)
      if (other.get() != w && IsChildOf(other.get(), w)) {
        other->rect.left = int16_t(other->rect.left + dx);
        other->rect.right = int16_t(other->rect.right + dx);
        other->rect.top = int16_t(other->rect.top + dy);
        other->rect.bottom = int16_t(other->rect.bottom + dy);
      }
    const int wdt = r.right - r.left, hgt = r.bottom - r.top;
    r = {int16_t(x), int16_t(y), int16_t(x + wdt), int16_t(y + hgt)};
  }
  if (!(flags & SWP_NOSIZE)) {
    r.right = int16_t(r.left + width);
    r.bottom = int16_t(r.top + height);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(w, SW_SHOW);
  return TRUE;
}

BOOL GetWindowRect(HWND w, RECT& rect) {
  if (!IsWindow(w)) return FALSE;
  rect = w->rect;
  return TRUE;
}

HWND GetParent(HWND w) { return IsWindow(w) ? w->parent : nullptr; }

BOOL EnableWindow(HWND w, BOOL enable) {
  if (!IsWindow(w)) return FALSE;
  const bool wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  if (!w->enabled && focus && IsChildOf(focus, w)) focus = nullptr;
  if (wasDisabled == w->enabled) SendMessage(w, WM_ENABLE, WPARAM(w->enabled), 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND w) { return IsWindow(w) && w->enabled; }

HWND SetFocus(HWND w) {
  HWND old = focus;
  if (w && !IsWindow(w)) return old;
  if (old == w) return old;
  focus = w;
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
  if (w) SendMessage(w, WM_SETFOCUS, 0, 0);
  return old;
}

HWND GetFocus() { return focus; }

void SetWindowText(HWND w, const std::string& text) {
  if (IsWindow(w)) {
    w->title = text;
    InvalidateWindow(w);
    if (!w->parent && HasBackend()) TheBackend().SetTitle(text);
  }
}

std::string GetWindowTextString(HWND w) { return IsWindow(w) ? w->title : std::string(); }
DWORD GetWindowStyle(HWND w) { return IsWindow(w) ? w->style : 0; }
int16_t GetWindowId(HWND w) { return IsWindow(w) ? w->id : 0; }
const std::string& GetClassName(HWND w) { return w->className; }

std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> result;
  for (auto& w : windows)
    if (w->parent == parent && (w->style & WS_CHILD)) result.push_back(w.get());
  return result;
}

void SetWindowData(HWND w, void* data) {
  if (IsWindow(w)) w->data = data;
}
void* GetWindowData(HWND w) { return IsWindow(w) ? w->data : nullptr; }

void SetWindowExtra(HWND w, std::shared_ptr<WindowExtra> extra) {
  if (IsWindow(w)) w->extra = std::move(extra);
}
std::shared_ptr<WindowExtra> GetWindowExtra(HWND w) { return IsWindow(w) ? w->extra : nullptr; }

void SetWindowStyle(HWND w, DWORD style) {
  if (IsWindow(w)) w->style = style;
}

bool IsWindowShown(HWND w) {
  if (!IsWindow(w)) return false;
  for (HWND p = w; p; p = ParentOfChild(p))
    if (!p->visible) return false;
  return true;
}

void InvalidateWindow(HWND w) {
  if (IsWindow(w)) InvalidateScreenRect(w, w->rect);
}

void InvalidateScreenRect(HWND w, const RECT& r) {
  if (!IsWindow(w)) return;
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

LRESULT SendMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(w)) return 0;
  const ClassRecord* c = ClassOf(w);
  if (c && c->wc.lpfnWndProc) return c->wc.lpfnWndProc(w, message, wParam, lParam);
  return DefWindowProc(w, message, wParam, lParam);
}

BOOL PostMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (w && !IsWindow(w)) return FALSE;
  queue.push_back({w, message, wParam, lParam});
  return TRUE;
}

void PostQuitMessage(int code) {
  quitPosted = true;
  quitCode = code;
}

BOOL PeekMessage(MSG& msg, HWND, UINT, UINT, UINT remove) {
  while (!queue.empty()) {
    MSG m = queue.front();
    if (m.hwnd == KeyboardTarget) {
      HWND target = focus && AcceptsInput(focus) ? focus : ActiveTopLevel();
      if (m.message == WM_CHAR && charTarget && IsWindow(charTarget)) target = charTarget;
      if (!target || (remove & PM_REMOVE)) {
        queue.pop_front();
        const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
        const bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
        if (down || up) keysDown[m.wParam & 0xFF] = down;
        if (down) {
          charTarget = target;
          charKey = m.wParam;
        } else if (up && m.wParam == charKey) {
          charTarget = nullptr;
        }
      }
      if (!target) continue;  // nobody takes keys now
      m.hwnd = target;
    } else if (remove & PM_REMOVE) {
      queue.pop_front();
    }
    msg = m;
    return TRUE;
  }
  if (quitPosted) {
    msg = {nullptr, WM_QUIT, WPARAM(quitCode), 0};
    if (remove & PM_REMOVE) quitPosted = false;
    return TRUE;
  }
  // Paint requests come when nothing else waits, parents before children.
  for (auto& w : windows)
    if (w->needsPaint && IsWindowShown(w.get())) {
      msg = {w.get(), WM_PAINT, 0, 0};
      if (remove & PM_REMOVE) {
        w->needsPaint = false;
        w->paintingRect = w->paintRect;
      }
      return TRUE;
    }
  return FALSE;
}

BOOL WaitMessage() {
  if (hooks.waitForInput) hooks.waitForInput();
  return TRUE;
}

BOOL TranslateMessage(const MSG&) { return TRUE; }  // characters come from the backend's text input

LRESULT DispatchMessage(const MSG& msg) {
  if (!msg.hwnd) return 0;
  return SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

LRESULT DefWindowProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(w);
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(w, WM_CLOSE, 0, 0);
      return 0;
    case WM_PAINT: {
      SendMessage(w, WM_ERASEBKGND, 0, 0);
      for (HWND child : ChildWindows(w)) InvalidateWindow(child);
      // Drawing knows nothing of overlapping windows: what lies above the
      // erased area paints itself again.
      if (!(w->style & WS_CHILD)) {
        bool above = false;
        for (auto& other : windows) {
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
    case WM_ERASEBKGND: {
      const ClassRecord* c = ClassOf(w);
      if (!c) return 0;
      COLORREF colour;
      if (c->wc.systemWindowBackground)
        colour = RGB(255, 255, 255);
      else if (c->wc.hbrBackground == GetStockObject(BLACK_BRUSH))
        colour = RGB(0, 0, 0);
      else
        return 0;
      // Only the part that needs painting is erased.
      HDC dc = GetDC(w);
      const RECT r = ClientRectOnScreen(w);
      const RECT& p = w->paintingRect;
      HBRUSH brush = CreateSolidBrush(colour);
      HPEN pen = CreatePen(PS_SOLID, 1, colour);
      HGDIOBJ oldBrush = SelectObject(dc, brush);
      HGDIOBJ oldPen = SelectObject(dc, pen);
      Rectangle(dc, p.left - r.left, p.top - r.top, p.right - r.left, p.bottom - r.top);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      ReleaseDC(w, dc);
      DeleteObject(pen);
      DeleteObject(brush);
      return 1;
    }
    case WM_GETTEXT: {
      // lParam carries a char* in this port; wParam is the buffer size, zero included.
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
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

BOOL GetCursorPos(POINT& p) {
  // The last position input reported; before any, the display's own.
  p = !cursorKnown && HasBackend() ? TheBackend().CursorPos() : cursor;
  return TRUE;
}

namespace {
HCURSOR currentCursor = reinterpret_cast<HCURSOR>(1);
}
HCURSOR SetCursor(HCURSOR c) {
  HCURSOR old = currentCursor;
  currentCursor = c;
  if (HasBackend() && (old == nullptr) != (c == nullptr)) TheBackend().SetCursorVisible(c != nullptr);
  return old;
}

namespace {
LPARAM ClientPoint(HWND w, int x, int y) {
  RECT r = ClientRectOnScreen(w);
  return LPARAM(MAKELONG(WORD(int16_t(x - r.left)), WORD(int16_t(y - r.top))));
}

// While a window is disabled by a modal loop, input goes to the modal window instead.
HWND ActiveTopLevel() {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    HWND w = it->get();
    if (!(w->style & WS_CHILD) && w->visible && AcceptsInput(w)) return w;
  }
  return nullptr;
}
}  // namespace

void DeliverMouseMove(int x, int y) {
  cursor = {int16_t(x), int16_t(y)};
  cursorKnown = true;
  HWND target = WindowAt(x, y);
  if (!target || !AcceptsInput(target)) return;
  PostMessage(target, WM_MOUSEMOVE, 0, ClientPoint(target, x, y));
}

void DeliverButton(int button, bool down) {
  static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  if (button < 0 || button > 2) return;
  HWND target = down ? WindowAt(cursor.x, cursor.y) : pressTarget;
  if (!down && !IsWindow(target)) target = WindowAt(cursor.x, cursor.y);
  if (!target || !AcceptsInput(target)) return;
  if (down) pressTarget = target;
  PostMessage(target, down ? downs[button] : ups[button], 0, ClientPoint(target, cursor.x, cursor.y));
}

void DeliverKey(uint16_t vk, bool down, bool alt) {
  UINT message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  queue.push_back({KeyboardTarget, message, vk, alt ? LPARAM(0x20000000) : 0});
}

void DeliverChar(uint8_t c) { queue.push_back({KeyboardTarget, WM_CHAR, c, 0}); }

int16_t GetKeyState(int vk) { return keysDown[vk & 0xFF] ? int16_t(0x8000) : int16_t(0); }

void DeliverClose() {
  // The first top-level window is the main window; closing it ends the run.
  for (auto& w : windows)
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
  for (auto& w : windows)
    if (!(w->style & WS_CHILD)) PostMessage(w.get(), WM_DISPLAYCHANGE, WPARAM(display.bitsPerPixel), size);
}

void DeliverWindowClose() {
  if (HWND active = ActiveTopLevel())
    PostMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
  else
    PostQuitMessage(0);
}

void SetMessageFilter(MessageFilter filter) { messageFilter = std::move(filter); }

void SetLoopHooks(LoopHooks h) { hooks = std::move(h); }

bool RunMessageLoop(const std::function<bool()>& idle, const std::function<bool()>& done) {
  MSG msg;
  for (;;) {
    if (hooks.pumpInput) hooks.pumpInput();
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitPosted = false;
        // Nested loops hand the quit on to the loop outside them.
        if (done) PostQuitMessage(int(msg.wParam));
        return true;
      }
      if (!(messageFilter && messageFilter(msg))) {
        TranslateMessage(msg);
        DispatchMessage(msg);
      }
      if (done && done()) return false;
    }
    if (done && done()) return false;
    const bool drew = idle && idle();
    if (!drew) WaitMessage();
    if (hooks.endTurn) hooks.endTurn(drew);
  }
}

void ResetUser() {
  windows.clear();
  classes.clear();
  queue.clear();
  quitPosted = false;
  quitCode = 0;
  focus = nullptr;
  pressTarget = nullptr;
  cursor = {};
  cursorKnown = false;
  hooks = {};
  messageFilter = {};
  charTarget = nullptr;
  std::fill(std::begin(keysDown), std::end(keysDown), false);
  currentCursor = reinterpret_cast<HCURSOR>(1);
}
