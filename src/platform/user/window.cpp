// Windows and classes: the window tree, its places on the screen, its texts and slots.
#include "platform/user/window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/dc.h"
#include "platform/user/messagebox_hook.h"
#include "platform/user/ui_record.h"

namespace {

// Owns the window records. An HWND is the raw pointer held by one of these unique_ptrs, so it
// stays valid while the vector grows and dangles once its entry is erased.
struct WindowState {
  std::map<std::string, WNDCLASS> classes;
  std::vector<std::unique_ptr<Window>> windows;  // creation order
};
WindowState state;

// The callback that RegisterClass hands to SetWindowRectProvider; r is left untouched when w is
// not a live window.
bool WindowRect(HWND w, RECT& r) {
  if (!IsWindow(w)) return false;
  r = ClientRectOnScreen(w);
  return true;
}

}  // namespace

const std::vector<std::unique_ptr<Window>>& AllWindows() { return state.windows; }

// Reads w without an IsWindow check, so the caller must pass a live window. The result points into
// the map and holds until the state is reset.
const WNDCLASS* ClassOf(HWND w) {
  auto it = state.classes.find(w->className);
  return it == state.classes.end() ? nullptr : &it->second;
}

// Gives nullptr for a window without WS_CHILD even if it has an owner, which is where the upward
// walks in IsChildOf and IsWindowShown stop.
HWND ParentOfChild(HWND w) { return (w->style & WS_CHILD) ? w->parent : nullptr; }

bool IsChildOf(HWND w, HWND ancestor) {
  for (HWND p = w; p; p = ParentOfChild(p))
    if (p == ancestor) return true;
  return false;
}

bool Overlap(const RECT& a, const RECT& b) {
  // The comparisons are strict, so rectangles that only touch do not overlap: one ending at right
  // 10 and one starting at left 10 give false.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void FrameInsets(DWORD style, int& left, int& top, int& right, int& bottom) {
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = 4;
  else if (style & (WS_BORDER | WS_DLGFRAME))
    frame = (style & WS_DLGFRAME) ? 4 : 1;
  left = top = right = bottom = frame;
  // WS_CAPTION is made of more than one bit, hence the comparison with the whole mask. A captioned
  // window without a thick frame gets 4 at the sides and 4 + 18 = 22 on top.
  if ((style & WS_CAPTION) == WS_CAPTION) top += 18;
}

RECT ClientRectOnScreen(HWND w) {
  RECT r = w->rect;
  // A child's client area is its whole rectangle; no frame is taken off, whatever its border
  // styles.
  if (w->style & WS_CHILD) return r;
  int l, t, rt, b;
  FrameInsets(w->style, l, t, rt, b);
  r.left = int16_t(r.left + l);
  r.top = int16_t(r.top + t);
  // Clamped so the client area never turns inside out: a window from 0 to 6 with insets of 4 gives
  // left 4 and right max(4, 2) = 4, an empty width.
  r.right = int16_t(std::max<int>(r.left, r.right - rt));
  r.bottom = int16_t(std::max<int>(r.top, r.bottom - b));
  return r;
}

BOOL RegisterClass(const WNDCLASS& wc) {
  // The first registration of a name wins; a second one changes nothing and returns FALSE.
  if (state.classes.count(wc.lpszClassName)) return FALSE;
  state.classes[wc.lpszClassName] = wc;
  SetWindowRectProvider(WindowRect);
  return TRUE;
}

bool IsClassRegistered(const std::string& name) { return state.classes.count(name) != 0; }

HWND CreateWindow(const std::string& className, const std::string& title, DWORD style, int x,
                  int y, int width, int height, HWND parent, int16_t id) {
  if (!state.classes.count(className)) return nullptr;
  auto w = std::make_unique<Window>();
  w->className = className;
  w->title = title;
  w->style = style;
  w->parent = parent;
  w->id = id;
  w->enabled = !(style & WS_DISABLED);
  int ox = 0, oy = 0;
  // A child's x and y count from the parent's client area but are stored as screen coordinates: x
  // 10 in a client area starting at 104 gives left 114. Other windows, owned popups included, take
  // x and y as screen coordinates.
  if ((style & WS_CHILD) && parent) {
    RECT pr = ClientRectOnScreen(parent);
    ox = pr.left;
    oy = pr.top;
  }
  w->rect = {int16_t(ox + x), int16_t(oy + y), int16_t(ox + x + width), int16_t(oy + y + height)};
  HWND h = w.get();
  // Listed before WM_CREATE is sent, because the calls a handler makes on its own window check
  // IsWindow, which searches this list.
  state.windows.push_back(std::move(w));
  if (SendMessage(h, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // Until here `visible` is false although the style may already carry WS_VISIBLE; ShowWindow
  // brings the two together.
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

BOOL IsWindow(HWND w) {
  if (!w) return FALSE;
  // Compares addresses and never reads through w, so a handle whose window is already gone can be
  // asked about.
  return std::any_of(state.windows.begin(), state.windows.end(),
                     [w](const auto& p) { return p.get() == w; });
}

BOOL DestroyWindow(HWND w) {
  if (!IsWindow(w)) return FALSE;
  // Owned popups and children first, as Windows does.
  std::vector<HWND> owned;
  // The handles are collected first because each nested DestroyWindow erases from state.windows,
  // which would invalidate this loop's iterators. A window that vanished meanwhile is caught by
  // the nested call's IsWindow check.
  for (auto& other : state.windows)
    if (other->parent == w) owned.push_back(other.get());
  for (HWND other : owned) DestroyWindow(other);
  SendMessage(w, WM_DESTROY, 0, 0);
  // The WM_DESTROY handler may itself have destroyed w; from here on its record must not be read
  // in that case.
  if (!IsWindow(w)) return TRUE;
  // Visibility and area are copied now, since the erase below frees the record while the repaint
  // still needs them.
  const bool wasVisible = w->visible;
  const RECT area = w->rect;
  ForgetInputWindow(w);
  DropMessagesFor(w);
  std::erase_if(state.windows, [w](const auto& p) { return p.get() == w; });
  // What the window covered shows the background of the windows beneath it.
  if (wasVisible) {
    for (auto& other : state.windows) {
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
  // The backend is shown only when a window without a parent goes from hidden to visible, not on
  // repeated shows.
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
    // Rectangles are screen coordinates, so children at every depth must shift along: moving w
    // from left 100 to 130 adds 30 to each. Owned popups stay put, as IsChildOf does not climb
    // from a popup to its owner.
    for (auto& other : state.windows)
      if (other.get() != w && IsChildOf(other.get(), w)) {
        other->rect.left = int16_t(other->rect.left + dx);
        other->rect.right = int16_t(other->rect.right + dx);
        other->rect.top = int16_t(other->rect.top + dy);
        other->rect.bottom = int16_t(other->rect.bottom + dy);
      }
    // The size is read before r is overwritten, so a move alone keeps it.
    const int wdt = r.right - r.left, hgt = r.bottom - r.top;
    r = {int16_t(x), int16_t(y), int16_t(x + wdt), int16_t(y + hgt)};
  }
  // Runs after the move, so the new size is measured from the new left and top.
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

BOOL ScreenToClient(HWND w, POINT& p) {
  if (!IsWindow(w)) return FALSE;
  const RECT client = ClientRectOnScreen(w);
  p = {int16_t(p.x - client.left), int16_t(p.y - client.top)};
  return TRUE;
}

HWND GetParent(HWND w) { return IsWindow(w) ? w->parent : nullptr; }

BOOL EnableWindow(HWND w, BOOL enable) {
  if (!IsWindow(w)) return FALSE;
  const bool wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  // The focus leaves before WM_ENABLE is sent, so the handler already sees the window without it.
  if (!w->enabled) DropFocusWithin(w);
  // Equal values mean the state changed: disabled before and enabled now, or enabled before and
  // disabled now. Setting the same state again sends nothing.
  if (wasDisabled == w->enabled) SendMessage(w, WM_ENABLE, WPARAM(w->enabled), 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND w) { return IsWindow(w) && w->enabled; }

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

// Direct children only, in creation order; popups owned by the parent are left out.
std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> result;
  for (auto& w : state.windows)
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

// Stores the bits and nothing more: `visible` and `enabled` keep their values and nothing is
// repainted.
void SetWindowStyle(HWND w, DWORD style) {
  if (IsWindow(w)) w->style = style;
}

// Needs every window up the child chain to be visible. A popup ends the chain, so a hidden owner
// does not hide it.
bool IsWindowShown(HWND w) {
  if (!IsWindow(w)) return false;
  for (HWND p = w; p; p = ParentOfChild(p))
    if (!p->visible) return false;
  return true;
}

void ResetUser() {
  // Frees all windows and classes at once, without sending WM_DESTROY; every HWND held elsewhere
  // dangles afterwards.
  state = {};
  ResetMessages();
  ResetInput();
}

void ResetUserState() {
  ResetUser();
  ResetUiRecord();
  SetMessageBoxHandler(nullptr);
}
