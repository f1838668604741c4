#include "shell/saver_window.h"

#include "clock/clock.h"
#include "clock/factory.h"
#include "drawing/palette.h"
#include "drawing/pens_fonts_text.h"
#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/random.h"
#include "platform/kernel/runtime.h"
#include "platform/kernel/systime.h"
#include "platform/user/messagebox.h"
#include "settings/dialogs.h"

uint8_t FirstPatternChoice = 0;
std::function<void(const Clock&)> ClockMadeHook, ClockDoneHook;

ScreenSaverWindow::ScreenSaverWindow(WindowObject* parent, const std::string& title)
    : WindowObject(parent, title) {
  Attr.style = WS_POPUP | WS_VISIBLE;
  Attr.x = 0;
  Attr.y = 0;
  Attr.width = GetSystemMetrics(SM_CXSCREEN);
  Attr.height = GetSystemMetrics(SM_CYSCREEN);
  SectionName = title.substr(0, 255);
  EnteredPassword.clear();

  On(WM_MOUSEMOVE, [this](WPARAM w, LPARAM l) -> LRESULT {
    POINT p;
    GetCursorPos(p);
    if (p.x != StartCursor.x || p.y != StartCursor.y) {
      RequestClose(WM_MOUSEMOVE);
      return 0;
    }
    return DefaultProcessing(WM_MOUSEMOVE, w, l);
  });
  // Closing from the window system is a request like any input: the password first.
  On(WM_SYSCOMMAND, [this](WPARAM w, LPARAM l) -> LRESULT {
    if ((w & 0xFFF0) == SC_CLOSE) {
      RequestClose(WM_SYSCOMMAND);
      return 0;
    }
    return DefaultProcessing(WM_SYSCOMMAND, w, l);
  });
  for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_SYSKEYDOWN, WM_KEYDOWN})
    On(message, [this, message](WPARAM, LPARAM) -> LRESULT {
      RequestClose(message);
      return 0;
    });
}

void ScreenSaverWindow::GetWindowClass(WNDCLASS& wc) const {
  WindowObject::GetWindowClass(wc);
  wc.style = 0;  // no double clicks, no redraw on size changes
  wc.hasCursor = false;
  wc.systemWindowBackground = false;
  wc.hbrBackground = GetStockObject(BLACK_BRUSH);
}

void ScreenSaverWindow::AfterCreate() {
  WindowObject::AfterCreate();
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  GetCursorPos(StartCursor);
  // The password is asked for in this window, so keyboard and pointer stay with it.
  if (HasBackend() && PasswordWillBeAsked(SectionName)) TheBackend().GrabInput(true);
}

void ScreenSaverWindow::RequestClose(UINT) {
  if (CheckPassword()) PostMessage(hwnd_, WM_CLOSE, 0, 0);
}

ClockWindow::ClockWindow(WindowObject* parent, const std::string& title)
    : ScreenSaverWindow(parent, title) {
  TimeOfDay now;
  GetTime(now);
  // The only seeding of the run.
  SetRandomSeed((uint32_t(now.second) * 256 + now.hundredths) << 16 |
                (uint32_t(now.hour) * 256 + now.minute));
  AreaRight = int16_t(GetSystemMetrics(SM_CXSCREEN));
  AreaBottom = int16_t(GetSystemMetrics(SM_CYSCREEN));
  AreaLeft = 0;
  AreaTop = 18;
  HDC screen = GetDC(nullptr);
  ColourDepth = uint8_t(GetDeviceCaps(screen, BITSPIXEL));
  ReleaseDC(nullptr, screen);
  if (ColourDepth <= 7) {
    MessageBox(nullptr,
               "Sorry, Tempora needs at least 256 colours in the Windows Colour Palette.\r "
               "Try adjusting you Windows settings.",
               "Tempora: Windows Colour Support error!", MB_ICONHAND);
    Halt(0);
  }
  CurrentClock = NewRandomClock(FirstPatternChoice, AreaLeft, AreaTop, AreaRight, AreaBottom);
  if (ClockMadeHook) ClockMadeHook(*CurrentClock);
  FirstFrame = true;

  On(WM_DISPLAYCHANGE, [this](WPARAM, LPARAM) -> LRESULT {
    if (!ScreenChanged) GiveUpClock();
    ScreenChanged = true;
    return 0;
  });
}

void ClockWindow::GiveUpClock() {
  if (ClockDoneHook) ClockDoneHook(*CurrentClock);
  CurrentClock.reset();
  DeleteSaverPalette();
}

ClockWindow::~ClockWindow() { DeleteFonts(); }

void ClockWindow::AfterCreate() {
  ScreenSaverWindow::AfterCreate();
  CreateFonts();
}
