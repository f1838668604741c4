/*
 * Turns termination signals into a flag for the loop to read and a pipe byte that wakes a poll.
 */
#include "platform/backend/quit_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {
volatile std::sig_atomic_t quitSignalled = 0;
int wakePipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int) {
  quitSignalled = 1;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(wakePipe[1], &byte, 1);  // full: a wake is pending anyway
  }
}
}  // namespace

void InstallQuitSignalHandlers(bool hangUp) {
  if (wakePipe[0] < 0 && pipe(wakePipe) == 0)
    for (int fd : wakePipe) {
      // Both ends must not block: a full pipe would stall the handler, and an empty one the drain
      // in TakeQuitSignal.
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a sleeping wait wakes up at once
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  if (hangUp) sigaction(SIGHUP, &action, nullptr);
}

bool TakeQuitSignal() {
  if (!quitSignalled) return false;
  // Cleared before the drain, so a signal that comes meanwhile sets it again for the next call.
  quitSignalled = 0;
  char drain[64];
  if (wakePipe[0] >= 0)
    while (read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  return true;
}

int QuitSignalFd() { return wakePipe[0]; }
