// A message box without an owner, shown by SDL.
#include <SDL.h>

#include "platform/backend/sdl/sdl_backend.h"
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
  const SDL_MessageBoxData box{boxFlags, nullptr, request.caption.c_str(), body.c_str(),
                               int(data.size()), data.data(), nullptr};
  int answer = -1;
  const int shown = SDL_ShowMessageBox(&box, &answer);
  // The box (its own connection, or zenity's) may have ended because the
  // display went: ours then ends the run on this read, instead of the run
  // going on with a default answer.
  SDL_PumpEvents();
  if (shown != 0) {
    // No way to show it: say it on the terminal and take the default.
    ReportMessage(request.caption.c_str(), body.c_str());
    return defaultId;
  }
  // Closed without a button: as Escape would have answered.
  if (answer < 0) return escapeId ? escapeId : defaultId;
  return answer;
}
