#include "platform/backend/x11/display_lost.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/report.h"

namespace {

std::string lostDisplay;

// Xlib gives up on the connection after this returns; it must not return.
int OnDisplayLost(::Display*) {
  ReportFailure(nullptr, "lost the display %s", lostDisplay.c_str());
  std::fflush(nullptr);
  // The instance lock is an flock: the kernel lets it go with the process.
  _exit(1);
}

}  // namespace

void InstallDisplayLostHandler(const std::string& displayName) {
  lostDisplay = displayName.empty() ? "(the default display)" : displayName;
  XSetIOErrorHandler(OnDisplayLost);
  // A write to a server that went away must end the run through the handler,
  // with code 1, not through SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
}

void AwaitServerAnswer(_XDisplay* display) {
  if (display) XSync(display, False);
}
