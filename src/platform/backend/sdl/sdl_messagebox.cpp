// A message box without an owner, shown by SDL.
#include <SDL.h>

#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/x11_window_id.h"
#include "platform/backend/x11/display_lost.h"
#include "platform/report.h"
#include "platform/winuser_codes.h"

namespace {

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

// SDL shows a box without an owner through a helper program where one is
// installed (zenity): the box would look and end by what the machine has. With
// an X window for owner it always shows its own X box. The saver's window is
// that owner where it is an X window; else a hidden one is made for the box
// (`made`, for the caller to destroy). None without X.
SDL_Window* X11BoxOwner(SDL_Window* saver, SDL_Window*& made) {
  made = nullptr;
  if (saver && X11WindowOf(saver)) return saver;
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver || std::string(driver) != "x11") return nullptr;
  made = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1, 1,
                          SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  return made;
}

}  // namespace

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
  SDL_Window* made = nullptr;
  SDL_Window* owner = X11BoxOwner(window_, made);
  if (!owner) {
    // No X to show it on: the terminal, as when a box cannot be shown.
    ReportMessage(request.caption.c_str(), body.c_str());
    return defaultId;
  }
  const SDL_MessageBoxData box{boxFlags, owner, request.caption.c_str(), body.c_str(),
                               int(data.size()), data.data(), nullptr};
  int answer = -1;
  const int shown = SDL_ShowMessageBox(&box, &answer);
  _XDisplay* display = X11DisplayOf(owner);
  if (made) SDL_DestroyWindow(made);
  if (shown != 0) {
    // The box's own connection may have died with the display: ours then ends
    // the run on this round trip, instead of the run going on with a default answer.
    AwaitServerAnswer(display);
    // No way to show it: say it on the terminal and take the default.
    ReportMessage(request.caption.c_str(), body.c_str());
    return defaultId;
  }
  // Closed without a button: as Escape would have answered.
  if (answer < 0) return escapeId ? escapeId : defaultId;
  return answer;
}
