#include "platform/backend/x11/display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {
// Written once before the handler can run; the handler only reads it.
char message[512];
size_t messageLength = 0;

extern "C" int OnDisplayLost(::Display*) {
  // Only async-signal-safe calls: the process may be in any state here.
  [[maybe_unused]] ssize_t n = write(STDERR_FILENO, message, messageLength);
  _exit(1);
}
}  // namespace

void InstallDisplayLostHandler(const std::string& displayName) {
  const std::string text = "tempora: the connection to the display " +
                           (displayName.empty() ? std::string("(none named)") : displayName) +
                           " was lost\n";
  messageLength = std::min(text.size(), sizeof message);
  std::memcpy(message, text.data(), messageLength);
  XSetIOErrorHandler(OnDisplayLost);
}
