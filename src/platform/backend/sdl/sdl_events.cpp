// SDL's events as the saver's input: the wait, the translation, the pointer.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <limits>

#include "platform/backend/quit_signal.h"
#include "platform/backend/sdl/keys.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/x11_window_id.h"
#include "platform/backend/windows1252.h"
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

}  // namespace

bool SdlBackend::WaitForInput(PresentPacing::TimePoint until, bool forever) {
  using Clock = PresentPacing::Clock;
  for (;;) {
    hold_.Keep();
    KeepLock();
    CheckCopies();
    // Before SDL reads: events that come with its round trips are then read too.
    visibility_.Keep();
    if (QuitWaiting()) return true;
    // Reads what the server sent, and sends what was asked of it.
    if (SDL_PollEvent(nullptr)) return true;
    // Seen again (the monitors powered up): the loop shows it at once.
    if (followVisibility_ && visibility_.Seen() != Seen()) return true;
    const auto left = until - Clock::now();
    if (!forever && left <= Clock::duration::zero()) return false;
    // Held input is checked now and then, in case a loss went unnoticed.
    // So are the copies, which are reaped as they end, and unseen, the
    // monitors' power (a dialog's loop would otherwise sleep until the next
    // event). Unseen, a slice is longer than a batch of frames (a quarter of
    // a second and a little): the batches' own wakes do.
    const bool slices = hold_.Holding() || connection_ < 0 || !copies_.Processes().empty() || !Seen();
    const Clock::duration slice = std::chrono::milliseconds(Seen() ? 100 : 300);
    auto sleep = forever ? slice : left;
    if (slices) sleep = std::min(sleep, slice);
    if (connection_ < 0) {
      // No connection to sleep on (another video driver): SDL's own wait, in whole milliseconds.
      const int ms = int(std::chrono::ceil<std::chrono::milliseconds>(sleep).count());
      if (SDL_WaitEventTimeout(nullptr, std::max(ms, 1))) return true;
      continue;
    }
    // Asleep on the connection and the signal pipe until either speaks or the
    // time is up, to the microsecond: one wakeup where it is due.
    pollfd fds[2] = {{connection_, POLLIN, 0}, {QuitSignalFd(), POLLIN, 0}};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(sleep).count();
    const timespec timeout{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    ppoll(fds, QuitSignalFd() >= 0 ? 2 : 1, forever && !slices ? nullptr : &timeout, nullptr);
  }
}

bool SdlBackend::PollEvent(InputEvent& event) {
  if (TakeQuit(event)) return true;
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl))
    if (Translate(sdl, event)) return true;
  hold_.Keep();
  KeepLock();
  CheckCopies();
  // After every event read: an exposure and the visibility that came with it show the picture once.
  FollowVisibility();
  return false;
}

bool SdlBackend::Translate(const SDL_Event& sdl, InputEvent& event) {
  event = InputEvent{};
  switch (sdl.type) {
    case SDL_SYSWMEVENT:
      if (const _XEvent* x = X11EventOf(sdl)) visibility_.Notice(*x);
      return false;
    case SDL_QUIT:
      event.kind = InputEvent::Quit;
      event.windowClose = true;
      return true;
    case SDL_WINDOWEVENT:
      // The X server lost what the window showed: show it again.
      if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED && sdl.window.windowID == SDL_GetWindowID(window_))
        RepaintAll();
      // A new window surface comes with the next presentation, which shows all of it.
      if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdl.window.windowID == SDL_GetWindowID(window_))
        InvalidateTarget();
      // The pointer's first position on the window is the start (see pointerEntered_).
      if (sdl.window.event == SDL_WINDOWEVENT_ENTER && wayland_ && !pointerEntered_ &&
          sdl.window.windowID == SDL_GetWindowID(window_))
        pointerEntered_ = entryMotionDue_ = true;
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
      if (entryMotionDue_ && sdl.motion.windowID == SDL_GetWindowID(window_)) {
        entryMotionDue_ = false;
        event.appearing = true;
      } else {
        event.appearing = PointerStillResting();
      }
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

bool SdlBackend::PointerStillResting() {
  if (!pointerResting_) return false;
  int x = 0, y = 0;
  pointerResting_ = X11PointerOnScreen(window_, x, y) && x == restingX_ && y == restingY_;
  return pointerResting_;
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
