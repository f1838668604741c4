#include "shell/saver_window.h"

#include <unistd.h>

#include <cstdio>

#include "platform/backend/backend.h"
#include "settings/profile.h"

ScreenSaverWindow::ScreenSaverWindow(WindowObject* parent, const std::string& title)
    : WindowObject(parent, title) {
  Attr.style = WS_POPUP | WS_VISIBLE;
  Attr.x = 0;
  Attr.y = 0;
  Attr.width = GetSystemMetrics(SM_CXSCREEN);
  Attr.height = GetSystemMetrics(SM_CYSCREEN);
  SectionName = title.substr(0, 255);

  On(WM_MOUSEMOVE, [this](WPARAM w, LPARAM l) -> LRESULT {
    POINT p;
    GetCursorPos(p);
    // The window has just appeared under a resting pointer, maybe not where it
    // was asked for (a window manager placed it): there the pointer starts.
    if (w & MK_APPEARING) {
      StartCursor = p;
      return DefaultProcessing(WM_MOUSEMOVE, w, l);
    }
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
  if (!HasBackend()) return;
  StartSettings = CurrentPasswordSettings();
  if (StartSettings.PasswordAsked()) SetSysModalWindow(hwnd_);
}

void ScreenSaverWindow::RequestClose(UINT) {
  if (CheckPassword()) PostMessage(hwnd_, WM_CLOSE, 0, 0);
}

namespace {

// The settings file could not be read just now: there but unreadable, or gone
// (its file system unmounted, its disk removed).
bool SettingsUnreadable(const PasswordSettings& read) {
  return !read.ReadFailure.empty() || access(SettingsFile().c_str(), R_OK) != 0;
}

}  // namespace

PasswordSettings ScreenSaverWindow::CurrentPasswordSettings() {
  PasswordSettings now = ReadPasswordSettings(SectionName);
  ReportReadFailureOnStderr(now.ReadFailure);
  // A file that said nothing at the start has nothing to fall back on.
  if (!SettingsUnreadable(now) || !StartSettings.Protected) return now;
  if (!FallbackReported)
    std::fprintf(stderr,
                 "tempora: cannot read the settings file %s now: the password protection it "
                 "had at the start stays\n",
                 SettingsFile().c_str());
  FallbackReported = true;
  return StartSettings;
}

bool ScreenSaverWindow::CheckPassword() {
  // Read again at every input, both settings at once: the file may have changed meanwhile.
  const PasswordSettings settings = CurrentPasswordSettings();
  if (!settings.PasswordAsked()) return true;
  if (settings.LoginPassword) return prompt_.CheckLogin(this, settings.StoredPassword);
  return prompt_.Check(this, settings.StoredPassword);
}
