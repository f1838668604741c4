#include "platform/backend/x11/display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

namespace {

std::string message;

// Xlib gives up on the connection after this returns; it must not return.
int OnDisplayLost(::Display*) {
  std::fflush(nullptr);
  const ssize_t written = write(STDERR_FILENO, message.data(), message.size());
  (void)written;
  // The instance lock is an flock: the kernel lets it go with the process.
  _exit(1);
}

}  // namespace

void InstallDisplayLostHandler(const std::string& displayName) {
  message = "tempora: lost the display " + (displayName.empty() ? std::string("(default)") : displayName) + "\n";
  XSetIOErrorHandler(OnDisplayLost);
}
