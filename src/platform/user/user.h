#pragma once
// A small USER: windows with classes, a message queue, input from the backend,
// the cursor. One thread; everything runs inside the message loops.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windef.h"

// Messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_USER = 0x0400;

// WM_MOUSEMOVE's wParam, this port's own flag: the pointer resting where the
// window has just appeared under it (placed by a window manager), not moving.
constexpr WPARAM MK_APPEARING = 0x8000;

constexpr UINT SC_CLOSE = 0xF060;

// WM_NCHITTEST answers: a transparent window lets the pointer through to the
// window beneath it (a group box to the controls inside it).
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTCLIENT = 1;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// System colours (COLOR_WINDOW + 1 as a class background).
constexpr int COLOR_WINDOW = 5;

// SetWindowPos.
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_SHOWWINDOW = 0x0040;

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_HIDE = 0;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// What a class gives its windows. Background: a brush, or nullptr for none;
// COLOR_WINDOW + 1 is the system window colour.
struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc;
  HBRUSH hbrBackground = nullptr;
  bool systemWindowBackground = false;  // COLOR_WINDOW + 1
  bool hasCursor = true;                // the arrow; none leaves the cursor alone
  std::string lpszClassName;
};

BOOL RegisterClass(const WNDCLASS& windowClass);
bool IsClassRegistered(const std::string& className);

HWND CreateWindow(const std::string& className, const std::string& title, DWORD style, int x,
                  int y, int width, int height, HWND parent, int16_t id = 0);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT& rect);  // screen coordinates
BOOL ScreenToClient(HWND window, POINT& point);
HWND GetParent(HWND window);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
HWND SetFocus(HWND window);
HWND GetFocus();
void SetWindowText(HWND window, const std::string& text);
std::string GetWindowTextString(HWND window);
DWORD GetWindowStyle(HWND window);
int16_t GetWindowId(HWND window);
const std::string& GetClassName(HWND window);
// The windows whose parent is this one, in creation order.
std::vector<HWND> ChildWindows(HWND parent);
// Per-window slot for the object that drives it.
void SetWindowData(HWND window, void* data);
void* GetWindowData(HWND window);
// Per-window state of the window's class (what cbWndExtra holds on Windows);
// it lives as long as the window.
struct WindowExtra {
  virtual ~WindowExtra() = default;
};
void SetWindowExtra(HWND window, std::shared_ptr<WindowExtra> extra);
std::shared_ptr<WindowExtra> GetWindowExtra(HWND window);
template <typename T>
T* WindowExtraAs(HWND window) {
  return dynamic_cast<T*>(GetWindowExtra(window).get());
}
void SetWindowStyle(HWND window, DWORD style);
// True when the window and every parent it is a child of are visible.
bool IsWindowShown(HWND window);
void InvalidateWindow(HWND window);
void InvalidateScreenRect(HWND window, const RECT& screenRect);

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL PeekMessage(MSG& msg, HWND window, UINT first, UINT last, UINT remove);
// Sleeps until input comes, or a timer is due.
BOOL WaitMessage();
// A timer of `window` (wParam `id` of its WM_TIMER) every `ms` milliseconds of
// GetTickCount; as on Windows, WM_TIMER comes when the queue is otherwise empty,
// one however many periods went by. Setting an id again restarts it.
UINT SetTimer(HWND window, UINT id, UINT ms);
BOOL KillTimer(HWND window, UINT id);
BOOL TranslateMessage(const MSG& msg);
LRESULT DispatchMessage(const MSG& msg);
// WM_GETTEXT (wParam the buffer size, lParam a char*), WM_SETTEXT (lParam a
// const char*) and WM_GETTEXTLENGTH work on the window's title.
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Sees every message a loop takes before it is dispatched; true means it was
// handled there (the dialog manager's keyboard interface).
using MessageFilter = std::function<bool(MSG& msg)>;
void SetMessageFilter(MessageFilter filter);

BOOL GetCursorPos(POINT& point);
using HCURSOR = void*;
HCURSOR SetCursor(HCURSOR cursor);  // nullptr hides it
// Windows 3.x's call for a window the user cannot leave, here the part the
// saver needs: while one is set the backend keeps keyboard and pointer with
// the program (a grab), for the window and the dialogs it opens. nullptr lets
// them go. Answers the window set before.
HWND SetSysModalWindow(HWND window);

// Input, as the backend reports it, becomes messages for the window under the
// pointer (mouse) or with the focus (keys).
// held: the pointer is on a window of the backend's that stands for the
// screen outside ours (another monitor of the saver): the message goes to the
// active window wherever the point is, as to a window holding the capture.
void DeliverMouseMove(int x, int y, bool held = false, bool appearing = false);
void DeliverButton(int button, bool down, bool held = false);  // 0 left, 1 right, 2 middle
void DeliverKey(uint16_t virtualKey, bool down, bool alt);
void DeliverChar(uint8_t character);
// Whether a key is down now, as the delivered keys say: the high bit (0x8000) set when it is.
int16_t GetKeyState(int virtualKey);
// A signal asks the program to end. An open modal dialog or message box is
// closed first (its Cancel), then the main window.
void DeliverClose();
// The display has changed size or depth (TheDisplay() is already the new one):
// every top-level window hears of it through WM_DISPLAYCHANGE, with the bits
// per pixel in wParam and the width and height in lParam's low and high words.
void DeliverDisplayChange();
// The window system asks the active window to close, as its system menu's Close
// would: a saver under password protection asks for the password first.
void DeliverWindowClose();

// How a message loop meets the outside world: each turn that finds the queue
// empty calls Idle (or Wait when there is nothing to do), then EndTurn.
struct LoopHooks {
  std::function<void()> pumpInput;          // fetch input into the queue, without waiting
  // before the idle runs a frame: sleep until it is due (true) or input comes (false: no frame)
  std::function<bool()> waitForFrame;
  // sleep until input, or at most `timeoutMs` (-1: no bound, as long as the backend likes)
  std::function<void(int timeoutMs)> waitForInput;
  std::function<void(bool drew)> endTurn;   // one turn done: present, advance a scripted frame
};
void SetLoopHooks(LoopHooks hooks);
// The hooks of a run on the backend (TheBackend()): its events delivered as
// above, a presentation and a paced wait each turn, the run ended when the
// backend has finished it.
LoopHooks BackendLoopHooks();

// Runs until WM_QUIT (answers true) or until `done` says so (answers false).
// Idle answers whether it drew and wants to be called again at once.
bool RunMessageLoop(const std::function<bool()>& idle, const std::function<bool()>& done = {});

// Forget every window, class, message, timer and input, the loop's hooks and
// message filter: a test starts over with the windows.
void ResetUser();
// The user layer as the program starts it: that, and no message-box handler
// and nothing recorded as shown. The layer's reset (see shell/run_hooks.h).
void ResetUserState();
