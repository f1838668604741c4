#include "platform/backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/backend/quit_signal.h"
#include "platform/backend/sdl/x11_window_id.h"
#include "platform/backend/x11/black_background.h"
#include "platform/backend/x11/desktop.h"
#include "platform/backend/x11/display_lost.h"
#include "platform/backend/x11/x_errors.h"
#include "platform/gdi/display.h"
#include "platform/report.h"

namespace {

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

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::string(driver) == name;
}

// SDL's displays, where the X server gives no monitor list.
std::vector<MonitorRect> SdlDisplays() {
  std::vector<MonitorRect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h, i == 0});
  }
  return displays;
}

// The current display is the one under the pointer: its index, place and desktop mode.
bool ReadPointerDisplay(int& index, MonitorRect& display, SDL_DisplayMode& mode, std::string& error) {
  int px = 0, py = 0;
  SDL_GetGlobalMouseState(&px, &py);
  const SDL_Point pointer{px, py};
  index = std::max(SDL_GetPointDisplayIndex(&pointer), 0);
  mode = SDL_DisplayMode{};
  if (SDL_GetDesktopDisplayMode(index, &mode) != 0) {
    error = std::string("cannot read the display mode: ") + SDL_GetError();
    return false;
  }
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(index, &bounds);
  display = {bounds.x, bounds.y, mode.w, mode.h, false};
  return true;
}

}  // namespace

SdlBackend::~SdlBackend() {
  copies_.EndAll();
  // Its pictures go with the window, and on the connection SDL closes.
  magnifier_.Close();
  for (const OtherWindow& other : others_) SDL_DestroyWindow(other.window);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

bool SdlBackend::StartVideo(std::string& error) {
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
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  for (const char* silent : {"offscreen", "dummy"})
    if (DriverIs(silent) && !(asked && std::string(asked) == silent)) {
      error = NoDisplayMessage();
      return false;
    }
  // Wayland gives SDL no window surface of its own: SDL makes one through a
  // renderer (EGL; Mesa's llvmpipe where there is no GPU). X11 keeps its shared memory.
  wayland_ = DriverIs("wayland");
  if (wayland_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
  // Xlib's own handler would exit() into destructors that talk to the dead server.
  if (DriverIs("x11")) {
    const char* name = SDL_getenv("DISPLAY");
    InstallDisplayLostHandler(name ? name : "");
  }
  SDL_EnableScreenSaver();
  InstallQuitSignalHandlers();
  return true;
}

bool SdlBackend::Open(const BackendOptions& options, std::string& error) {
  if (!StartVideo(error)) return false;
  // The monitors: the X server's list where it has one, else SDL's displays.
  // Several need X: the copies on the others draw into X windows.
  XDesktop desktop;
  PlacementScreen screen;
  screen.copiesPossible = DriverIs("x11");
  if (screen.copiesPossible) ReadXDesktop(nullptr, desktop);
  windowManager_ = desktop.windowManager;
  screen.monitors = desktop.monitors.empty() ? SdlDisplays() : desktop.monitors;
  monitors_ = screen.monitors;
  scale_ = options.scale > 0 ? options.scale
                             : ScaleFromDesktop(SDL_getenv("GDK_SCALE"), SDL_getenv("QT_SCALE_FACTOR"),
                                                desktop.xftDpi);
  if (!options.monitorName.empty()) {
    error = "--monitor=" + options.monitorName +
            " names a Wayland output, and this is not the Wayland overlay: give the monitor's number "
            "(0 the first, as xrandr --listmonitors numbers them)";
    return false;
  }
  if (error = CheckMonitorChoice(options.monitor, monitors_.size()); !error.empty()) return false;

  int displayIndex = 0;
  SDL_DisplayMode mode{};
  if (!ReadPointerDisplay(displayIndex, screen.pointerDisplay, mode, error)) return false;
  // The chosen rate, not the display's refresh: the clock runs 60 frames a second on any.
  SetPresentationRate(options.presentationsPerSecond);

  const WindowPlacement place = PlaceWindow(options, screen, scale_);
  const int depth = options.depth > 0 ? options.depth : int(SDL_BITSPERPIXEL(mode.format));
  OpenDisplay(place.logicalWidth, place.logicalHeight, depth);
  if (!OpenWindows(place, displayIndex, options.title, desktop.defaultVisual, error)) return false;
  OpenMagnifier();
  SDL_StartTextInput();
  return true;
}

bool SdlBackend::OpenWindows(const WindowPlacement& place, int displayIndex, const std::string& title,
                             unsigned long visual, std::string& error) {
  place_ = place;
  displayIndex_ = displayIndex;
  title_ = title;
  visual_ = visual;
  window_ = MakeSaverWindow();
  if (!window_) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    if (wayland_) error += " (SDL draws on Wayland through EGL)";
    return false;
  }
  x11_ = hold_.Attach(window_);
  connection_ = X11ConnectionOf(window_);
  // Races with other clients must not end the run through Xlib's default handler.
  if (x11_) InstallXErrorHandler(X11DisplayOf(window_));
  WatchVisibility();
  windowX_ = place.centred ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex)) : place.x;
  windowY_ = place.centred ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex)) : place.y;
  // With no window manager to ask (X without one) the window already is what
  // full screen would make it, and asking would only make SDL wait for an answer.
  // On Wayland the window is full screen from its first frame (see MakeSaverWindow).
  fullscreenLater_ = place.fullscreenLater && !wayland_ && (!x11_ || windowManager_);
  // The saver covers every monitor: a window on each of the others, where a
  // copy of the program runs a clock of its own.
  return !place.coverOthers || OpenOtherMonitors(error);
}

SDL_Window* SdlBackend::MakeSaverWindow() {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (place_.borderless) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
  // Made full screen later, a Wayland window would move under the pointer,
  // which the compositor reports as a move.
  if (place_.fullscreenLater && wayland_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int x = place_.centred ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex_)) : place_.x;
  const int y = place_.centred ? int(SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex_)) : place_.y;
  // A lock's windows are out of the window manager's reach from the start.
  if (place_.locked) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
  SDL_Window* window = SDL_CreateWindow(title_.c_str(), x, y, place_.width, place_.height, flags);
  SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, nullptr);
  if (window)
    if (unsigned long id = X11WindowOf(window)) {
      CountAsOwnWindow(id);
      // A lock's windows never show what an exposure uncovered, not even until the next frame.
      if (place_.locked) SetBlackBackground(X11DisplayOf(window), id);
    }
  return window;
}

SDL_Window* SdlBackend::MakeOtherWindow(const MonitorRect& m) {
  // The copies draw in the screen's default visual (SDL would take a DirectColor one).
  char visualId[32];
  std::snprintf(visualId, sizeof visualId, "0x%lx", visual_);
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visualId);
  if (place_.locked) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
  SDL_Window* w = SDL_CreateWindow(title_.c_str(), m.x, m.y, m.width, m.height,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP);
  SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, nullptr);
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, nullptr);
  if (w)
    if (unsigned long id = X11WindowOf(w)) {
      CountAsOwnWindow(id);
      if (place_.locked) SetBlackBackground(X11DisplayOf(w), id);
    }
  return w;
}

bool SdlBackend::OpenOtherMonitors(std::string& error) {
  for (size_t i = 0; i < monitors_.size() && error.empty(); ++i) {
    if (i == PrimaryMonitor(monitors_)) continue;
    const MonitorRect& m = monitors_[i];
    if (SDL_Window* w = MakeOtherWindow(m))
      others_.push_back({w, m.x, m.y, m.width, m.height, i});
    else
      error = "cannot create the window of monitor " + std::to_string(i) + ": " + SDL_GetError();
  }
  return error.empty();
}

void SdlBackend::ShowOtherWindow(SDL_Window* window) {
  // Black until its clock draws, or if its copy cannot start or ends: the
  // server paints it (a window surface would be a shared segment of the
  // monitor's size for a single fill).
  _XDisplay* display = X11DisplayOf(window);
  const unsigned long id = X11WindowOf(window);
  if (display && id) SetBlackBackground(display, id);
  SDL_ShowWindow(window);
  if (display && id) ClearX11Window(display, id);
}

void SdlBackend::StartCopy(OtherWindow& other) {
  if (unsigned long id = X11WindowOf(other.window))
    if (copies_.Start(id, scale_)) other.copy = copies_.Processes().back();
}

void SdlBackend::CheckCopies() {
  if (copies_.Processes().empty()) return;
  for (const auto& ended : copies_.TakeEnded()) {
    const pid_t pid = ended.first;
    const int status = ended.second;
    auto it = std::find_if(others_.begin(), others_.end(), [&](const OtherWindow& o) { return o.copy == pid; });
    // One whose window was made again ended with the old window.
    if (it == others_.end()) continue;
    it->copy = -1;
    if (WIFSIGNALED(status))
      ReportFailure(nullptr, "the clock of monitor %zu ended by signal %d (%s); the monitor is black", it->monitor,
                    WTERMSIG(status), strsignal(WTERMSIG(status)));
    else
      ReportFailure(nullptr, "the clock of monitor %zu ended with code %d; the monitor is black", it->monitor,
                    WEXITSTATUS(status));
    ShowOtherWindow(it->window);
  }
}

void SdlBackend::StartLock() {
  _XDisplay* display = X11DisplayOf(window_);
  if (!display) return;
  std::vector<X11ScreenLock::Placed> windows{
      {X11WindowOf(window_), place_.x, place_.y, place_.width, place_.height}};
  for (const OtherWindow& other : others_)
    windows.push_back({X11WindowOf(other.window), other.x, other.y, other.width, other.height});
  lock_.Start(display, windows);
  hold_.PassEventsTo(&lock_);
}

void SdlBackend::KeepLock() {
  if (!lock_.Keeping()) return;
  const X11ScreenLock::Repair repair = lock_.Keep();
  if (repair.remapped) hold_.Retake();
  for (unsigned long gone : repair.destroyed) RemakeWindow(gone);
}

void SdlBackend::RemakeWindow(unsigned long gone) {
  // SDL hears that the window is unmapped first: it would otherwise hide the
  // window as it destroys it, and wait for an unmapping that never comes. (It
  // can miss the one that came before the destruction: one is put back for it.)
  if (window_ && X11WindowOf(window_) == gone) X11TellUnmapped(window_);
  for (const OtherWindow& other : others_)
    if (X11WindowOf(other.window) == gone) X11TellUnmapped(other.window);
  SDL_PumpEvents();
  if (window_ && X11WindowOf(window_) == gone) {
    SDL_DestroyWindow(window_);
    magnifier_.Close(true);
    window_ = MakeSaverWindow();
    // Until it can be made, the lock's backdrop covers the screen.
    if (!window_) return;
    WatchVisibility();
    hold_.Reattach(window_);
    OpenMagnifier();
    SDL_ShowWindow(window_);
    visibility_.Look();
    lock_.Replace(gone, X11WindowOf(window_));
    InvalidateTarget();
    RepaintAll();
    return;
  }
  for (OtherWindow& other : others_) {
    if (X11WindowOf(other.window) != gone) continue;
    SDL_DestroyWindow(other.window);
    // The copy drawing into the old window ends with it; a new one draws into the new.
    other.window = MakeOtherWindow({other.x, other.y, other.width, other.height, false});
    other.copy = -1;
    if (!other.window) return;
    ShowOtherWindow(other.window);
    lock_.Replace(gone, X11WindowOf(other.window));
    StartCopy(other);
  }
}

void SdlBackend::Show() {
  if (!window_) return;
  pointerResting_ = X11PointerOnScreen(window_, restingX_, restingY_);
  for (const OtherWindow& other : others_) ShowOtherWindow(other.window);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // SDL took the event that told of the mapping.
  visibility_.Look();
  followVisibility_ = x11_;
  // The window's exposure, which follows the mapping at once, shows the
  // surface (black still); nothing more is pushed before the first frame.
  InvalidateTarget();
  // A window placed on a monitor stays as placed: SDL's full screen is the whole output.
  fullscreenPending_ = fullscreenLater_;
  // The first drawn frame follows at once: it must not wait a refresh behind this one.
  RestartPacing();
  for (OtherWindow& other : others_) StartCopy(other);
  if (place_.locked && x11_) StartLock();
}

void SdlBackend::WatchVisibility() {
  if (!x11_) return;
  // The server's word on the window comes as raw X events.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  visibility_.Watch(X11DisplayOf(window_), X11WindowOf(window_));
}

void SdlBackend::FollowVisibility() {
  if (!followVisibility_) return;
  visibility_.Keep();
  SetSeen(visibility_.Seen());
}

bool SdlBackend::EndRun(const StateDumpBuilder&) {
  copies_.EndAll();
  return true;
}

void SdlBackend::OpenMagnifier() {
  magnifier_.Close();
  const Surface& screen = Drawn().screen;
  if (x11_ && scale_ >= 2 && window_)
    magnifier_.Open(X11DisplayOf(window_), X11WindowOf(window_), screen.Width(), screen.Height(), scale_);
  magnifiedWidth_ = magnifiedHeight_ = 0;
  SetScale(magnifier_.IsOpen() ? 1 : scale_);
}

bool SdlBackend::OpenTarget(PresentTarget& target) {
  if (!window_) return false;
  if (magnifier_.IsOpen()) {
    // Another size of the window: the black beyond the picture is painted again.
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width != magnifiedWidth_ || height != magnifiedHeight_) InvalidateTarget();
    magnifiedWidth_ = width;
    magnifiedHeight_ = height;
    const HostPixelFormat& format = magnifier_.Format();
    target.pixels = magnifier_.Pixels();
    target.format = SDL_MasksToPixelFormatEnum(8 * format.bytesPerPixel, format.redMask, format.greenMask,
                                               format.blueMask, 0);
    target.toPixel = [format](RGBColour c) { return HostPixel(format, c.r, c.g, c.b); };
    return target.pixels.pixels != nullptr;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) {
    ReportFailure("Present", "no window surface to present on: %s", SDL_GetError());
    return false;
  }
  const int bytes = surface->format->BytesPerPixel;
  if (bytes < 2 || bytes > 4) {
    static bool told = false;
    if (!told) ReportFailure("Present", "cannot present on a %d-bit window surface", 8 * bytes);
    told = true;
    return false;
  }
  const SDL_PixelFormat* format = surface->format;
  target.format = format->format;
  target.toPixel = [format](RGBColour c) { return SDL_MapRGB(format, c.r, c.g, c.b); };
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  target.pixels = {static_cast<uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch, bytes};
  locked_ = surface;
  return true;
}

void SdlBackend::PushTarget(const std::vector<PushRect>& rects, bool whole) {
  SDL_Surface* target = std::exchange(locked_, nullptr);
  if (!target) {
    magnifier_.Push(rects, whole, magnifiedWidth_, magnifiedHeight_);
  } else {
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    PushWindowSurface(target, rects, whole);
  }
  // Once the first drawn frame is shown: SDL may wait for the window manager's answer.
  if (fullscreenPending_ && FramesBegun() > 0) {
    fullscreenPending_ = false;
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_RaiseWindow(window_);
  }
}

void SdlBackend::PushWindowSurface(SDL_Surface* target, const std::vector<PushRect>& rects, bool whole) {
  if (whole) {
    // A window larger than the display (a window manager's doing) shows black beyond it.
    const Surface& screen = Drawn().screen;
    const int width = std::min(target->w / scale_, screen.Width()) * scale_;
    const int height = std::min(target->h / scale_, screen.Height()) * scale_;
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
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
    if (grab) {
      hold_.Start();
    } else {
      hold_.Stop();
      hold_.PassEventsTo(nullptr);
      lock_.Stop();
    }
    return;
  }
  SDL_SetWindowKeyboardGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowMouseGrab(window_, grab ? SDL_TRUE : SDL_FALSE);
}
