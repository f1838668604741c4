#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/backend/magnify.h"
#include "platform/backend/quit_signal.h"
#include "platform/backend/sdl/keys.h"
#include "platform/backend/sdl/x11_window_id.h"
#include "platform/backend/windows1252.h"
#include "platform/backend/x11/desktop.h"
#include "platform/backend/x11/display_lost.h"
#include "platform/gdi/display.h"
#include "platform/report.h"
#include "platform/winuser_codes.h"

namespace {

int16_t Clamp16(int v) {
  return int16_t(std::clamp(v, int(std::numeric_limits<int16_t>::min()),
                            int(std::numeric_limits<int16_t>::max())));
}

// Screen pixels to display pixels: left of the window stays left of it.
int FloorDiv(int value, int scale) { return value >= 0 ? value / scale : -((-value + scale - 1) / scale); }

// Windows sends WM_SYSKEYDOWN while Alt is held, unless Ctrl is held too (AltGr).
bool AltWithoutCtrl(Uint16 mods) { return (mods & KMOD_ALT) && !(mods & KMOD_CTRL); }

// Windows breaks message-box lines at "\r"; SDL at "\n".
std::string BoxText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Names the display that was tried: one set but out of reach is not one unset.
std::string NoDisplayMessage() {
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  std::string tried;
  if (x && *x) tried = std::string("DISPLAY=") + x;
  if (wayland && *wayland) tried += (tried.empty() ? "" : " and ") + std::string("WAYLAND_DISPLAY=") + wayland;
  if (tried.empty())
    return "no display to show the saver on: neither DISPLAY nor WAYLAND_DISPLAY is set; "
           "--backend=headless draws without one";
  return "cannot reach the display (" + tried + ")";
}

}  // namespace

SdlBackend::~SdlBackend() {
  copies_.EndAll();
  for (const OtherWindow& other : others_) SDL_DestroyWindow(other.window);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

bool SdlBackend::Open(const BackendOptions& options, std::string& error) {
  // The window surface: X shared memory on one thread, where a GL renderer
  // would cost more than a core under a software rasteriser.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // The system may still blank or power down the monitor while we run.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Our own handlers turn SIGTERM and SIGINT into an orderly quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A full-screen saver must stay up when focus goes elsewhere, and the first
  // click on it must count.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Alt+Tab must not get past a grab: with SDL's default it minimises the window.
  SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");

  // Without a session bus, SDL's D-Bus would launch one (dbus-launch) at start-up
  // for services the saver never uses: tell it there is none to be had.
  if (!SDL_getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);

  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = NoDisplayMessage() + " (" + SDL_GetError() + ")";
    return false;
  }
  videoStarted_ = true;
  // Without a real display SDL falls back to drivers that show nothing: the saver
  // would run unseen and never end. Only a driver asked for by name may do that.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
      !(asked && std::string(asked) == driver)) {
    error = NoDisplayMessage();
    return false;
  }
  // Xlib's own handler would exit() into destructors that talk to the dead server.
  if (driver && std::string(driver) == "x11") {
    const char* name = SDL_getenv("DISPLAY");
    InstallDisplayLostHandler(name ? name : "");
  }
  SDL_EnableScreenSaver();
  InstallQuitSignalHandlers();

  // The monitors: the X server's list where it has one, else SDL's displays.
  XDesktop desktop;
  const bool x11 = driver && std::string(driver) == "x11";
  if (x11) ReadXDesktop(nullptr, desktop);
  monitors_ = desktop.monitors;
  if (monitors_.empty()) {
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r{};
      if (SDL_GetDisplayBounds(i, &r) == 0) monitors_.push_back({r.x, r.y, r.w, r.h, i == 0});
    }
  }
  scale_ = options.scale > 0 ? options.scale
                             : ScaleFromDesktop(SDL_getenv("GDK_SCALE"), SDL_getenv("QT_SCALE_FACTOR"),
                                                desktop.xftDpi);
  if (options.monitor >= int(monitors_.size())) {
    error = "no monitor " + std::to_string(options.monitor) + ": the screen has " +
            std::to_string(monitors_.size()) + " (numbered from 0)";
    return false;
  }

  // The current display is the one under the pointer.
  int px = 0, py = 0;
  SDL_GetGlobalMouseState(&px, &py);
  const SDL_Point pointer{px, py};
  int displayIndex = SDL_GetPointDisplayIndex(&pointer);
  if (displayIndex < 0) displayIndex = 0;

  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(displayIndex, &mode) != 0) {
    error = std::string("cannot read the display mode: ") + SDL_GetError();
    return false;
  }
  pacing_.SetInterval(std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (mode.refresh_rate > 0 ? mode.refresh_rate : 60))));
  presenter_.SetRefresh(std::chrono::duration<double>(pacing_.Interval()).count());

  fullscreen_ = options.fullscreen;
  // Several monitors need X: the copies on the others draw into X windows.
  // Elsewhere the saver covers the display under the pointer, as it always has.
  const bool several = x11 && monitors_.size() > 1;
  // One monitor asked for, or several: the window goes on one monitor of the
  // list (the primary, unless asked); otherwise as it always has.
  const bool onMonitor = options.monitor >= 0 || several;
  onMonitor_ = onMonitor;
  const MonitorRect home = onMonitor ? monitors_[options.monitor >= 0 ? size_t(options.monitor)
                                                                      : PrimaryMonitor(monitors_)]
                                     : MonitorRect{};
  int width = onMonitor ? home.width : mode.w, height = onMonitor ? home.height : mode.h;
  if (!fullscreen_) {
    if (options.width > 0) width = options.width;
    if (options.height > 0) height = options.height;
    if (options.logicalSize) {
      width *= scale_;
      height *= scale_;
    }
  }
  const int depth = options.depth > 0 ? options.depth : int(SDL_BITSPERPIXEL(mode.format));
  InitDisplay(LogicalLength(width, scale_), LogicalLength(height, scale_), depth);
  presenter_.SetScale(scale_);

  // Full-screen windows get the desktop size itself: with no window manager a
  // size of 0 x 0 would make a 1 x 1 X window.
  Uint32 flags = SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex), y = x;
  if (onMonitor) {
    x = home.x + (home.width - width) / 2;
    y = home.y + (home.height - height) / 2;
  }
  if (fullscreen_ && onMonitor) {
    // A monitor may be part of one output (a split screen): SDL's full screen
    // would cover the whole output, so the window is placed on the monitor itself.
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
  } else if (fullscreen_) {
    // Top-most from the start: SDL changes nothing on a full-screen window once
    // it exists, SetWindowAlwaysOnTop included. Full screen itself is asked for
    // once the first drawn frame is shown: SDL then waits up to 100 ms for a
    // window manager to agree, which must not delay that frame.
    flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(displayIndex, &bounds);
    x = bounds.x;
    y = bounds.y;
  }
  window_ = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
  if (!window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return false;
  }
  x11_ = hold_.Attach(window_);
  // The saver covers every monitor: a window on each of the others, where a
  // copy of the program runs a clock of its own.
  windowX_ = x;
  windowY_ = y;
  if (fullscreen_ && options.monitor < 0 && several &&
      !OpenOtherMonitors(options.title, desktop.defaultVisual, error))
    return false;
  SDL_StartTextInput();
  return true;
}

bool SdlBackend::OpenOtherMonitors(const std::string& title, unsigned long visual, std::string& error) {
  // The copies draw in the screen's default visual (SDL would take a DirectColor one).
  char visualId[32];
  std::snprintf(visualId, sizeof visualId, "0x%lx", visual);
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visualId);
  for (size_t i = 0; i < monitors_.size() && error.empty(); ++i) {
    if (i == PrimaryMonitor(monitors_)) continue;
    const MonitorRect& m = monitors_[i];
    SDL_Window* w = SDL_CreateWindow(title.c_str(), m.x, m.y, m.width, m.height,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
    if (w)
      others_.push_back({w, m.x, m.y});
    else
      error = "cannot create the window of monitor " + std::to_string(i) + ": " + SDL_GetError();
  }
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, nullptr);
  return error.empty();
}

void SdlBackend::Show() {
  if (!window_) return;
  for (const OtherWindow& other : others_) {
    SDL_ShowWindow(other.window);
    // Black until its clock draws, or if its copy cannot start.
    if (SDL_Surface* surface = SDL_GetWindowSurface(other.window)) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      SDL_UpdateWindowSurface(other.window);
    }
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  PresentAll();
  // A window placed on a monitor stays as placed: SDL's full screen is the whole output.
  fullscreenPending_ = fullscreen_ && !onMonitor_;
  // The first drawn frame follows at once: it must not wait a refresh behind this one.
  pacing_.Restart();
  for (const OtherWindow& other : others_)
    if (unsigned long id = X11WindowOf(other.window)) copies_.Start(id, scale_);
}

bool SdlBackend::EndRun(const StateDumpBuilder&) {
  copies_.EndAll();
  return true;
}

double SdlBackend::PresentIntervalMs() const {
  return std::chrono::duration<double, std::milli>(pacing_.Interval()).count();
}

void SdlBackend::ShowDisplay() {
  if (!window_) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) {
    ReportFailure("Present", "no window surface to present on: %s", SDL_GetError());
    return;
  }
  const int bytes = target->format->BytesPerPixel;
  if (bytes < 2 || bytes > 4) {
    static bool told = false;
    if (!told) ReportFailure("Present", "cannot present on a %d-bit window surface", 8 * bytes);
    told = true;
    return;
  }
  Display& display = TheDisplay();
  const SDL_PixelFormat* format = target->format;
  // A surface of another pixel format at the same address is another surface too.
  if (format->format != targetFormat_) {
    presenter_.Invalidate();
    targetFormat_ = format->format;
  }
  const PixelLookup& lookup = lookup_.For(
      display.table, format->format, [format](RGBColour c) { return SDL_MapRGB(format, c.r, c.g, c.b); });

  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  const PixelBuffer buffer{static_cast<uint8_t*>(target->pixels), target->w, target->h,
                           target->pitch, bytes};
  const double now = std::chrono::duration<double>(pacing_.LastPresent().time_since_epoch()).count();
  const std::vector<PushRect>& rects = presenter_.Present(display.screen, lookup, buffer, now);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (presenter_.WasFull()) {
    // A window larger than the display (a window manager's doing) shows black beyond it.
    const int width = std::min(target->w / scale_, display.screen.Width()) * scale_;
    const int height = std::min(target->h / scale_, display.screen.Height()) * scale_;
    const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
    if (target->w > width) {
      SDL_Rect right{width, 0, target->w - width, target->h};
      SDL_FillRect(target, &right, black);
    }
    if (target->h > height) {
      SDL_Rect bottom{0, height, width, target->h - height};
      SDL_FillRect(target, &bottom, black);
    }
    SDL_UpdateWindowSurface(window_);
  } else if (!rects.empty()) {
    static_assert(sizeof(PushRect) == sizeof(SDL_Rect));
    SDL_UpdateWindowSurfaceRects(window_, reinterpret_cast<const SDL_Rect*>(rects.data()),
                                 int(rects.size()));
  }
  ++presentations_;
  // The first presentation after Show's own is the first drawn frame.
  if (fullscreenPending_ && presentations_ >= 2) {
    fullscreenPending_ = false;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(window_);
  }
}

void SdlBackend::PresentAll() {
  presenter_.Invalidate();
  PresentNow();
}

bool SdlBackend::WaitForSdlEvent(Clock::time_point until, bool forever) {
  for (;;) {
    hold_.Keep();
    if (quitPending_) return true;
    if (TakeQuitSignal()) {
      quitPending_ = true;
      return true;
    }
    if (SDL_PollEvent(nullptr)) return true;
    const auto left = until - Clock::now();
    if (!forever && left <= Clock::duration::zero()) return false;
    // Short slices, so a signal is seen soon even if it did not wake the wait.
    int ms = forever ? 100
                     : int(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    ms = std::clamp(ms, 1, 100);
    if (SDL_WaitEventTimeout(nullptr, ms)) return true;
  }
}

bool SdlBackend::PollEvent(InputEvent& event) {
  if (TakeQuitSignal()) quitPending_ = true;
  if (quitPending_) {
    quitPending_ = false;
    event = InputEvent{};
    event.kind = InputEvent::Quit;
    return true;
  }
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl))
    if (Translate(sdl, event)) return true;
  hold_.Keep();
  return false;
}

bool SdlBackend::Translate(const SDL_Event& sdl, InputEvent& event) {
  event = InputEvent{};
  switch (sdl.type) {
    case SDL_QUIT:
      event.kind = InputEvent::Quit;
      event.windowClose = true;
      return true;
    case SDL_WINDOWEVENT:
      // The X server lost what the window showed: show it again.
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED && sdl.window.windowID == SDL_GetWindowID(window_))
        PresentAll();
      // A new window surface comes with the next presentation, which shows all of it.
      if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdl.window.windowID == SDL_GetWindowID(window_))
        presenter_.Invalidate();
      // With several windows SDL sends no quit when one is closed: it is a request like any.
      if (sdl.window.event == SDL_WINDOWEVENT_CLOSE && !others_.empty()) {
        event.kind = InputEvent::Quit;
        event.windowClose = true;
        return true;
      }
      return false;
    case SDL_MOUSEMOTION:
      event.kind = InputEvent::MouseMove;
      SetPointer(event, sdl.motion.windowID, sdl.motion.x, sdl.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Windows 3.x knows three buttons; the others send nothing.
      switch (sdl.button.button) {
        case SDL_BUTTON_LEFT: event.button = 0; break;
        case SDL_BUTTON_RIGHT: event.button = 1; break;
        case SDL_BUTTON_MIDDLE: event.button = 2; break;
        default: return false;
      }
      event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
      SetPointer(event, sdl.button.windowID, sdl.button.x, sdl.button.y);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      event.kind = sdl.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
      event.virtualKey = VirtualKeyForKeycode(sdl.key.keysym.sym);
      // The Alt key's own release comes with Alt already gone from the modifiers.
      keyMods_ = sdl.key.keysym.mod;
      Uint16 mods = keyMods_;
      if (event.virtualKey == VK_MENU) mods |= KMOD_LALT;
      event.alt = AltWithoutCtrl(mods);
      return true;
    }
    case SDL_TEXTINPUT:
      // With Alt held a letter is a mnemonic, not typing. The modifiers are
      // those of the key that typed it: SDL's own state may be further on.
      if (AltWithoutCtrl(keyMods_)) return false;
      event.kind = InputEvent::Text;
      event.text = Utf8ToWindows1252(sdl.text.text);
      return !event.text.empty();
    default:
      return false;
  }
}

void SdlBackend::SetPointer(InputEvent& event, Uint32 windowId, int x, int y) const {
  // A window on another monitor: the position as seen from the saver's window.
  for (const OtherWindow& other : others_)
    if (SDL_GetWindowID(other.window) == windowId) {
      x += other.x - windowX_;
      y += other.y - windowY_;
      event.elsewhere = true;
    }
  event.x = Clamp16(FloorDiv(x, scale_));
  event.y = Clamp16(FloorDiv(y, scale_));
}

POINT SdlBackend::CursorPos() {
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  if (window_) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    x -= wx;
    y -= wy;
  }
  return POINT{Clamp16(FloorDiv(x, scale_)), Clamp16(FloorDiv(y, scale_))};
}

void SdlBackend::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlBackend::SetTopmost() {
  if (!window_) return;
  for (const OtherWindow& other : others_) {
    SDL_SetWindowAlwaysOnTop(other.window, SDL_TRUE);
    SDL_RaiseWindow(other.window);
  }
  SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
  SDL_RaiseWindow(window_);
}

void SdlBackend::SetTitle(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::GrabInput(bool grab) {
  if (!window_) return;
  if (x11_) {
    if (grab)
      hold_.Start();
    else
      hold_.Stop();
    return;
  }
  SDL_SetWindowKeyboardGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowMouseGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
}

int SdlBackend::MessageBoxNative(const MessageBoxRequest& request) {
  const std::vector<MessageBoxButton>& buttons = request.buttons;
  const int defaultId = request.defaultId;
  // Escape answers Cancel where the box has it, else the only button.
  int escapeId = buttons.size() == 1 ? buttons.front().id : 0;
  for (const MessageBoxButton& b : buttons)
    if (b.id == IDCANCEL) escapeId = IDCANCEL;

  std::vector<SDL_MessageBoxButtonData> data;
  for (const MessageBoxButton& b : buttons) {
    Uint32 bflags = 0;
    if (b.id == defaultId) bflags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.id == escapeId) bflags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back({bflags, b.id, b.label.c_str()});
  }
  Uint32 boxFlags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (request.flags & MB_ICONMASK) {
    case MB_ICONHAND: boxFlags |= SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONEXCLAMATION: boxFlags |= SDL_MESSAGEBOX_WARNING; break;
    default: boxFlags |= SDL_MESSAGEBOX_INFORMATION; break;
  }
  const std::string body = BoxText(request.text);
  const SDL_MessageBoxData box{boxFlags, nullptr, request.caption.c_str(), body.c_str(),
                               int(data.size()), data.data(), nullptr};
  int answer = -1;
  if (SDL_ShowMessageBox(&box, &answer) != 0) {
    // The box's own connection may have died with the display: ours then ends
    // the run on this read, instead of the run going on with a default answer.
    SDL_PumpEvents();
    // No way to show it: say it on the terminal and take the default.
    ReportMessage(request.caption.c_str(), body.c_str());
    return defaultId;
  }
  // Closed without a button: as Escape would have answered.
  if (answer < 0) return escapeId ? escapeId : defaultId;
  return answer;
}
